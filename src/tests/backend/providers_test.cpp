/*
 * Builds the Cloudflare and Firebase providers directly from a configuration and checks what they
 * answer. The Cloudflare cases share a clock fixed at kNow, so a stamped time can be compared as
 * exact text. Refused operations are compared as whole sentences, with error_of turning a result
 * into text and refusal building the expected one. The Firebase case checks the settings a
 * provider gets when nothing but a configuration is passed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"

namespace solvaro::backend {
namespace {

using namespace std::chrono_literals;

const core::Timestamp kNow{1741341600, 500'000'000};  // 2025-03-07T10:00:00.500Z

std::unique_ptr<cloudflare::CloudflareProvider> cloudflare_provider() {
  auto built = cloudflare::new_cloudflare_provider(
      CloudflareConfig{"https://api.acme.test", "acme", "secret"}, std::make_shared<core::FixedClock>(kNow));
  // GoogleTest evaluates the streamed message after a failed check alone, so error() isn't asked
  // of a successful result.
  EXPECT_TRUE(built) << built.error().message;
  return *std::move(built);
}

// For "job creation" this gives "The Cloudflare backend doesn't support job creation yet." and
// then the second sentence. The wording is part of what is tested, so a change in the provider's
// text has to be made here too.
std::string refusal(std::string_view what) {
  return "The Cloudflare backend doesn't support " + std::string(what) +
         " yet. This company's system is still being connected.";
}

// A success becomes the word "succeeded", so an operation that unexpectedly works fails the
// comparison with a readable difference.
template <class T>
std::string error_of(const BackendResult<T>& result) {
  return result ? "succeeded" : result.error().message;
}

TEST(CloudflareProvider, RefusesWhatItCannotDoInItsOwnWords) {
  auto provider = cloudflare_provider();
  const BackendProvider& p = *provider;
  jobs::Job job;
  CompliancePhoto photo;
  const std::uint8_t bytes[] = {1, 2};
  EXPECT_EQ(error_of(p.get_tenant_config({.tenant_id = "acme"})), refusal("tenant configuration"));
  EXPECT_EQ(error_of(p.get_branding({.tenant_id = "acme"})), refusal("hosted branding"));
  EXPECT_EQ(error_of(p.get_job({.tenant_id = "acme", .job_id = "j", .id_token = core::Secret("t")})),
            refusal("single-job fetch"));
  EXPECT_EQ(error_of(p.create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret("t")})),
            refusal("job creation"));
  EXPECT_EQ(error_of(p.update_job({.tenant_id = "acme", .job = job, .id_token = core::Secret("t")})),
            refusal("job updates"));
  EXPECT_EQ(error_of(p.delete_job({.tenant_id = "acme", .job_id = "j", .id_token = core::Secret("t")})),
            refusal("job deletion"));
  EXPECT_EQ(error_of(p.list_photos({.tenant_id = "acme", .job_id = "j", .id_token = core::Secret("t")})),
            refusal("photo listing"));
  EXPECT_EQ(error_of(p.upload_photo(
                {.tenant_id = "acme", .photo = photo, .image = bytes, .id_token = core::Secret("t")})),
            refusal("the legacy photo upload path (use upload_verified_photo)"));
}

TEST(CloudflareProvider, AnswersHealthAndAnEmptyPullStampedNow) {
  auto provider = cloudflare_provider();
  const BackendProvider& p = *provider;
  EXPECT_EQ(p.provider_name(), "cloudflare");
  EXPECT_TRUE(p.requires_upload_manifest());
  EXPECT_EQ(p.health_check().value(), true);
  auto pulled = p.sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret("t")});
  ASSERT_TRUE(pulled) << pulled.error().message;
  // An empty pull still carries a time. The 500'000'000 ns of kNow come out as ".500", and the
  // zone is written as +00:00, not Z.
  EXPECT_EQ(*pulled, (SyncResult{{}, {}, {}, "2025-03-07T10:00:00.500+00:00"}));
  EXPECT_EQ(provider->client().settings().timeout, 60s);
  EXPECT_FALSE(provider->client().settings().connect_timeout);
  EXPECT_EQ(provider->config().intake_hmac_secret, "secret");
}

TEST(CloudflareProvider, TwoOperationsAtOnceBothFinish) {
  auto provider = cloudflare_provider();
  // Each thread writes its own result, so the two need no lock.
  BackendResult<SyncResult> first;
  BackendResult<SyncResult> second;
  {
    // The inner block is what makes the checks below sound: a jthread joins when destroyed, so
    // both calls have ended before either result is read.
    std::jthread a([&] {
      first = provider->sync({.tenant_id = "acme",
                              .user_id = "u1",
                              .last_pull_at = "2025-01-01T00:00:00+00:00",
                              .id_token = core::Secret("t")});
    });
    std::jthread b([&] {
      second = provider->sync({.tenant_id = "acme", .user_id = "u2", .id_token = core::Secret("t")});
    });
  }
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  // Equal because the clock is fixed, whichever thread ran first and although just one of them
  // passed last_pull_at.
  EXPECT_EQ(first->synced_at, second->synced_at);
}

TEST(FirebaseProvider, BuiltWithItsTimeOutsAndName) {
  FirebaseConfig config{.api_key = "k", .project_id = "p"};
  // No clock, streams or hooks are passed, so the hosts and time-outs below are the defaults.
  auto built = firebase::new_firebase_provider(config);
  ASSERT_TRUE(built) << built.error().message;
  const auto& provider = **built;
  EXPECT_EQ(provider.provider_name(), "Firebase");
  EXPECT_TRUE(provider.requires_upload_manifest());
  EXPECT_EQ(provider.config(), config);
  EXPECT_EQ(provider.firestore_host(), "https://firestore.googleapis.com");
  EXPECT_EQ(provider.client().settings().connect_timeout, 15s);
  EXPECT_EQ(provider.client().settings().timeout, 30s);
}

}  // namespace
}  // namespace solvaro::backend
