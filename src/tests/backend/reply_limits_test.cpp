// Every cloud caller reads a bounded reply: against a body that never ends,
// each fails with its body-limit error, and what the fakes manage to send
// stops near that limit instead of filling memory.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>

#include "core/net/client_factory.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/auth/identity_toolkit.hpp"
#include "solvaro/auth/oauth/google_oauth_client.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/put_with_retry.hpp"
#include "transported_cloud.hpp"

namespace solvaro {
namespace {

// What loopback socket buffers and TLS records can hold beyond the limit
// when the client stops reading.
constexpr std::size_t kInFlight = 16u << 20;

// A call's failure as one error; a surprise success fails the case, not the run.
template <class R>
core::Error failure(const R& result) {
  // Callers look for a specific text in the error, which "succeeded" doesn't contain.
  if (result) return core::Error{"succeeded"};
  // The callers fail with different error types. The branch is chosen at compile time: types that
  // core::net::to_error accepts go through it, the rest must be able to construct a core::Error.
  if constexpr (requires { core::net::to_error(result.error()); }) {
    return core::net::to_error(result.error());
  } else {
    return core::Error(result.error());
  }
}

// One row of the table: the call to make, the route its fault is queued on and the limit in bytes
// that its error must name. The std::function hides the callers' different result types behind one
// error.
struct LimitCase {
  const char* caller;
  fakes::Route route;
  std::size_t limit;
  int attempts;  // requests the caller makes before it gives up
  std::function<core::Error()> call;
};

// Holds one real caller of each kind, wired to the fake cloud. SetUp runs after the members are
// built, so the project, user and tenant are added to the cloud once the providers exist but
// before a call is made.
class ReplyLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud.add_project("acme-prod", "key-1");
    cloud.add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    cloud.with_world([](fakes::World& w) { w.cloudflare["acme.test"] = fakes::CloudflareTenant{.host = "acme.test", .secret = "s"}; });
    id_token = cloud.id_token("acme-prod", "u1");
  }

  // Must stay the first member: cloud refers into it, and members are built in this order and
  // destroyed in reverse, so the clients and providers below go away before the transport does.
  test_support::TransportedCloud net{{"acme.test"}};
  fakes::FakeCloud& cloud = net.cloud;
  std::string id_token;
  const core::net::Client client = *core::net::ClientFactory().make({.timeout = std::chrono::seconds(60)});
  std::unique_ptr<backend::firebase::FirebaseProvider> firebase =
      *backend::firebase::new_firebase_provider({.api_key = "key-1", .project_id = "acme-prod"});
  std::unique_ptr<backend::cloudflare::CloudflareProvider> cloudflare = *backend::cloudflare::new_cloudflare_provider(
      {"https://acme.test", "site", "s"}, std::make_shared<core::SystemClock>());
  auth::GoogleOAuthClient google = *auth::GoogleOAuthClient::create(
      {.client_id = "c", .api_key = "key-1", .project_id = "acme-prod"}, core::net::ClientFactory());
};

TEST_F(ReplyLimits, EveryCloudCallerStopsAnEndlessBodyAtItsLimit) {
  // The storage row expects three attempts because put_with_retry tries again after this failure;
  // the other rows give up after one.
  const LimitCase cases[] = {
      {"identity",
       {"identitytoolkit.googleapis.com", "", ""},
       core::net::kDefaultBodyLimit,
       1,
       [&] { return failure(auth::post_accounts(client, "lookup", "key-1", "{}")); }},
      {"Firestore query",
       {"firestore.googleapis.com", "", ""},
       backend::firebase::kQueryReplyLimit,
       1,
       [&] {
         return failure(firebase->list_jobs({.tenant_id = "acme", .id_token = core::Secret(id_token)}));
       }},
      {"Cloudflare jobs",
       {"acme.test", "/api/solvaro/jobs", ""},
       64u << 20,
       1,
       [&] {
         return failure(cloudflare->list_jobs({.tenant_id = "acme", .id_token = core::Secret("token")}));
       }},
      {"storage PUT",
       {"storage.googleapis.com", "", ""},
       64u << 10,
       3,
       [&] {
         // The wait callback does nothing, so the two retries follow at once and the test doesn't
         // sleep.
         return failure(backend::firebase::put_with_retry(client, "https://storage.googleapis.com/b/o", "image/jpeg",
                                                          "x", "IMG.jpg", [](std::chrono::seconds) {}));
       }},
      {"Google token",
       {"oauth2.googleapis.com", "/token", ""},
       core::net::kDefaultBodyLimit,
       1,
       [&] { return failure(google.exchange_code("code", "verifier", "http://127.0.0.1:1/cb")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    // An endless body for each expected attempt; with fewer, a later try would get an ordinary
    // reply and the call would end differently.
    for (int i = 0; i < c.attempts; ++i) cloud.push_fault(c.route, fakes::Fault::endless());
    // The counter runs on across cases, so the bytes of this case are the difference from here.
    const std::size_t before = cloud.endless_bytes();
    const core::Error error = c.call();
    // The number in the message proves that this caller's own limit stopped the read, and not a
    // time-out or another caller's limit.
    EXPECT_NE(error.message.find(fmt::format("the body is longer than {} bytes", c.limit)), std::string::npos)
        << error.message;
    EXPECT_EQ(error.kind, core::ErrorKind::transport);
    const std::size_t sent = cloud.endless_bytes() - before;
    // At least the limit must have been sent, or the caller stopped for another reason.
    EXPECT_GE(sent, c.limit);
    // Every attempt may overshoot by what was already under way. For the storage PUT that allows 3
    // × (65'536 + 16'777'216) = 50'528'256 bytes; for Cloudflare jobs it is 67'108'864 +
    // 16'777'216 = 83'886'080.
    EXPECT_LE(sent, static_cast<std::size_t>(c.attempts) * (c.limit + kInFlight));
  }
}

// A refusal as large as a caller lets through (64 MiB where the limit allows
// it) still makes a short message: the reply's text is capped.
TEST_F(ReplyLimits, AHugeRefusalMakesAMessageNoLongerThanTheCap) {
  // The prefix is the caller's own wording ahead of the reply's text. It is kept apart because the
  // cap applies to the reply's text alone.
  struct RefusalCase {
    const char* caller;
    fakes::Route route;
    std::size_t body_size;
    std::string_view prefix;
    std::function<core::Error()> call;
  };
  const RefusalCase cases[] = {
      {"Firestore query",
       {"firestore.googleapis.com", "", ""},
       64u << 20,
       "Failed to fetch jobs: ",
       [&] {
         return failure(firebase->list_jobs({.tenant_id = "acme", .id_token = core::Secret(id_token)}));
       }},
      {"Cloudflare jobs",
       {"acme.test", "/api/solvaro/jobs", ""},
       64u << 20,
       "Cloudflare jobs fetch failed: HTTP 400 \u2014 ",
       [&] {
         return failure(cloudflare->list_jobs({.tenant_id = "acme", .id_token = core::Secret("token")}));
       }},
      {"Google token",
       {"oauth2.googleapis.com", "/token", ""},
       core::net::kDefaultBodyLimit,
       "Token exchange failed: ",
       [&] { return failure(google.exchange_code("code", "verifier", "http://127.0.0.1:1/cb")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caller);
    // A body exactly as long as the limit still passes, since the limit error is for longer ones.
    // The caller therefore sees a whole 400 reply and has to shorten it itself.
    cloud.push_fault(c.route, fakes::Fault::status(400, std::string(c.body_size, 'x')));
    const core::Error error = c.call();
    // Prints at most 200 bytes on failure; an uncapped message could be 64 MiB long.
    ASSERT_TRUE(error.message.starts_with(c.prefix)) << error.message.substr(0, 200);
    // Sizes are in bytes, and the closing ellipsis, three bytes in UTF-8, has to fit within the
    // cap too.
    EXPECT_LE(error.message.size(), c.prefix.size() + core::net::kReplyTextLimit);
    EXPECT_TRUE(error.message.ends_with("\u2026"));
  }
}

}  // namespace
}  // namespace solvaro
