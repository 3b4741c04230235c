// Whose pull it is: tenant, user and token come from one look at the
// session, and a provider that serves another company is never asked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "../database/database_fixture.hpp"
#include "core/base/clock.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/sync_engine/pull.hpp"

namespace solvaro::sync {
namespace {

using testing::error_of;

// Seconds and nanoseconds: 2026-01-02T03:04:05 UTC and a half. The fraction is there to show up as
// ".500" in the stored pull time.
constexpr core::Timestamp kAt{1'767'323'045, 500'000'000};

class PullSession : public testing::DatabaseTest {
 protected:
  // Writes the session straight into its slot, so no sign-in runs. The token ends an hour after
  // the fixed clock's time and so counts as valid throughout.
  void SetUp() override {
    DatabaseTest::SetUp();
    guarded_.emplace(open().value());
    **state_.session->write() = auth::AuthSession{.tenant_id = "cloudco",
                                                  .user_id = "cf-u1",
                                                  .access_token = core::Secret("t"),
                                                  .token_expires_at = kAt.seconds + 3600};
  }

  // The argument is only the name the provider is filed under in the slot; the provider itself is
  // built the same way each time. The two calls in the test therefore differ in nothing but that
  // name.
  void serve(std::string tenant) {
    std::shared_ptr<BackendProvider> provider =
        backend::cloudflare::new_cloudflare_provider(
            {.api_base_url = "https://api.cloudco.test", .source_site = "cloudco", .intake_hmac_secret = "s"},
            clock_)
            .value();
    ASSERT_TRUE(set_backend(*state_.backend, std::move(tenant), provider));
  }

  // Must stay above state_, whose initializer copies it: members are initialized in the order they
  // are declared.
  std::shared_ptr<const core::Clock> clock_ = std::make_shared<core::FixedClock>(kAt);
  std::ostringstream out_;
  std::ostringstream err_;
  auth::SignInState state_{.session = std::make_shared<auth::SessionSlot>(),
                           .offline_identity = std::make_shared<auth::IdentitySlot>(),
                           .backend = std::make_shared<BackendSlot>(),
                           .clock = clock_,
                           .out = &out_,
                           .err = &err_};
  std::optional<core::Guarded<Database>> guarded_;
};

TEST_F(PullSession, AProviderOfAnotherCompanyIsNeverAskedAndNothingIsStored) {
  serve("otherco");
  EXPECT_EQ(error_of(sync_from_cloud(state_, *guarded_)), "Not logged in - no backend provider active");
  // The refused pull leaves no sync_metadata row at all, so it cannot be mistaken for a pull that
  // found nothing.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM sync_metadata"), "0");
  EXPECT_EQ(out_.str(), "");

  serve("CloudCo");  // the registry's spelling may differ in case
  auto counts = sync_from_cloud(state_, *guarded_);
  ASSERT_TRUE(counts) << counts.error().message;
  // An empty pull is a success: it prints its line of zeros and stamps the pull time below.
  EXPECT_EQ(*counts, PullResult{});
  EXPECT_EQ(out_.str(), "📥 Pull sync: 0 jobs, 0 photos, 0 tasks\n");
  EXPECT_EQ(scalar("SELECT last_pull_at FROM sync_metadata WHERE tenant_id = 'cloudco'"),
            "2026-01-02T03:04:05.500+00:00");
}

}  // namespace
}  // namespace solvaro::sync
