// Token renewal of the held session through a Cloudflare company's provider
// against its loopback fake, on a clock the test moves.
#include "solvaro/auth/session_freshness.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

#include "core/tests/error_of.hpp"
#include "fake_cloud.hpp"
#include "../backend/transported_cloud.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"

namespace solvaro::auth {
namespace {

using core::testing::error_of;

constexpr std::string_view kHost = "api.acme.test";
// The clock starts here, and the session expiries are given relative to it.
constexpr std::int64_t kNow = 1'741'341'600;

// The seconds are atomic, so a test may set them while another thread asks for the time.
class SteppedClock final : public core::Clock {
 public:
  [[nodiscard]] core::Timestamp now() const override { return {seconds.load(), 0}; }
  std::atomic<std::int64_t> seconds{kNow};
};

class SessionFreshness : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { net_ = new test_support::TransportedCloud({std::string(kHost)}); }
  static void TearDownTestSuite() { delete net_; }

  // Some tests call this again inside their loops, so it must bring back everything a renewal
  // changes: the fake's refresh token, the held session, the request log and the output. err_ is
  // not emptied here.
  void SetUp() override {
    out_.str("");
    // Drops the hook first, since one left behind could still refer to locals of a finished test.
    cloud().on_request(nullptr);
    cloud().with_world([](fakes::World& w) {
      fakes::CloudflareTenant tenant{.host = std::string(kHost), .secret = "s"};
      tenant.users["bob@cloud.test"] = fakes::CloudflareUser{"cf-u1", "pw", "engineer"};
      tenant.refresh_tokens["r-old"] = "bob@cloud.test";
      w.cloudflare[tenant.host] = tenant;
    });
    cloud().clear_requests();
    std::shared_ptr<BackendProvider> provider =
        backend::cloudflare::new_cloudflare_provider(
            {.api_base_url = "https://" + std::string(kHost), .source_site = "cloudco", .intake_hmac_secret = "s"},
            clock_)
            .value();
    // The company id given here must equal the session's tenant_id, or the renewal is refused as
    // if no provider were active.
    ASSERT_TRUE(set_backend(*state_.backend, "cloudco", provider));
    // With 60 seconds left the session is already due for renewal, so tests that do not set their
    // own start from there.
    hold(session(kNow + 60));
  }

  static AuthSession session(std::int64_t expires_at, std::optional<core::Secret> refresh = core::Secret("r-old")) {
    return {.tenant_id = "cloudco",
            .tenant_slug = "CloudCo",
            .user_id = "cf-u1",
            .user_email = "bob@cloud.test",
            .user_role = UserRole::engineer,
            .access_token = core::Secret("t-old"),
            .token_expires_at = expires_at,
            .refresh_token = std::move(refresh)};
  }
  // The write handle lasts for this one statement. One test calls this from the fake's request
  // hook, in the middle of a renewal.
  void hold(std::optional<AuthSession> held) { **state_.session->write() = std::move(held); }
  std::optional<AuthSession> held() { return **state_.session->read(); }
  static fakes::FakeCloud& cloud() { return net_->cloud; }
  // Counts by path, each match adding 1, so other requests to the fake do not matter.
  std::size_t refreshes() const {
    std::size_t sent = 0;
    for (const auto& request : cloud().requests()) sent += request.path == "/api/auth/refresh";
    return sent;
  }
  // The next refresh answers `body`.
  static void answer_refresh(nlohmann::json body) {
    // Stands in for the fake's own renewal, which issues a new refresh token, so that a test can
    // leave that field out or refuse.
    cloud().push_fault({std::string(kHost), "/api/auth/refresh", ""},
                       {.kind = fakes::Fault::Kind::Reply, .reply = fakes::FakeReply::json(200, body)});
  }

  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::ostringstream out_;
  std::ostringstream err_;
  // Takes clock_ and the two streams, so it has to stay declared below them.
  SignInState state_{.session = std::make_shared<SessionSlot>(),
                     .offline_identity = std::make_shared<IdentitySlot>(),
                     .backend = std::make_shared<BackendSlot>(),
                     .clock = clock_,
                     .out = &out_,
                     .err = &err_};
  static inline test_support::TransportedCloud* net_ = nullptr;
};

TEST_F(SessionFreshness, RenewsOnlyWithinTwoMinutesOfExpiry) {
  struct Case {
    std::int64_t expires_in;
    bool renews;
  };
  // The limit is inclusive: 121 seconds before expiry nothing is sent, at 120 the token is
  // renewed. One that ran out a day ago is renewed as well.
  for (const auto& [expires_in, renews] : std::vector<Case>{{121, false}, {120, true}, {-86'400, true}}) {
    SetUp();
    hold(session(kNow + expires_in));
    auto fresh = ensure_fresh_session(state_);
    ASSERT_TRUE(fresh) << fresh.error().message;
    EXPECT_EQ(fresh->tenant_id, "cloudco");
    EXPECT_EQ(fresh->user_id, "cf-u1");
    EXPECT_EQ(refreshes(), renews ? 1u : 0u) << expires_in;
    EXPECT_EQ(fresh->access_token.reveal() == "t-old", !renews) << expires_in;
    EXPECT_EQ(held()->access_token, fresh->access_token) << "the held session carries what the caller got";
    if (renews) {
      // The new expiry is counted from the clock, 30 * 86'400 = 2'592'000 seconds after kNow, and
      // not from the old expiry.
      EXPECT_EQ(held()->token_expires_at, kNow + 30 * 86'400) << "a Cloudflare session lasts 30 days";
      EXPECT_NE(held()->refresh_token, core::Secret("r-old")) << "the renewal's refresh token replaces the old";
      EXPECT_EQ(out_.str(), "🔐 Access token refreshed (was expiring)\n");
    }
  }
}

TEST_F(SessionFreshness, WithoutARefreshTokenTheOldTokenGoesOutWithAWarningEachCall) {
  // The token ran out 10 seconds ago, yet the call succeeds and hands it out, leaving the refusal
  // to the service.
  hold(session(kNow - 10, std::nullopt));
  for (int call = 0; call < 2; ++call) EXPECT_EQ(ensure_fresh_session(state_)->access_token.reveal(), "t-old");
  EXPECT_EQ(err_.str(),
            "⚠️ Access token near expiry and no refresh token available\n"
            "⚠️ Access token near expiry and no refresh token available\n");
  EXPECT_EQ(refreshes(), 0u);
}

TEST_F(SessionFreshness, ARenewalWithoutARefreshTokenKeepsTheOldOne) {
  answer_refresh({{"ok", true}, {"access_token", "t-new"}, {"user_id", "cf-u1"}});
  EXPECT_EQ(ensure_fresh_session(state_)->access_token.reveal(), "t-new");
  EXPECT_EQ(held()->access_token.reveal(), "t-new");
  EXPECT_EQ(held()->refresh_token, core::Secret("r-old"));
}

TEST_F(SessionFreshness, FailuresLeaveTheSessionAsItWas) {
  // A full copy, compared after both failures, so a change to any compared field would show.
  const AuthSession before = *held();
  answer_refresh({{"ok", false}, {"error", "Session expired."}});
  EXPECT_EQ(error_of(ensure_fresh_session(state_)), "Token refresh failed: Session expired.");
  // Puts the same working provider under another company's id, so the mismatch with the session's
  // tenant_id is the sole reason for the refusal.
  ASSERT_TRUE(set_backend(*state_.backend, "othercorp", current_backend(*state_.backend).value()));
  EXPECT_EQ(error_of(ensure_fresh_session(state_)), "Not logged in - no backend provider active")
      << "another company's provider never renews this session";
  EXPECT_EQ(held(), before);
  hold(std::nullopt);
  EXPECT_EQ(error_of(ensure_fresh_session(state_)), "Not authenticated");
}

TEST_F(SessionFreshness, ASessionReplacedDuringTheRenewalIsNotWritten) {
  AuthSession other = session(kNow + 3000);
  other.user_id = "cf-u2";
  other.access_token = core::Secret("t-other");
  // Covers a sign-out during the renewal, then a sign-in by another user of the same company,
  // where the tenant alone would not reveal the change.
  for (const std::optional<AuthSession>& meanwhile : {std::optional<AuthSession>(), std::optional(other)}) {
    SetUp();
    answer_refresh({{"ok", true}, {"access_token", "t-new"}, {"user_id", "cf-u1"}, {"refresh_token", "r-new"}});
    // Runs when the request reaches the fake, after the old session was read and before the reply
    // is handled. If the session were locked across the request, this write could not get through.
    cloud().on_request([&](const fakes::LoggedRequest&) { hold(meanwhile); });
    auto fresh = ensure_fresh_session(state_);
    // The hook captures the loop variable by reference, so it is removed before the round ends.
    cloud().on_request(nullptr);
    ASSERT_TRUE(fresh) << fresh.error().message;
    EXPECT_EQ(fresh->access_token.reveal(), "t-new") << "the caller still gets the renewed token";
    // Writing t-new here would bring back a signed-out session or put one user's token into
    // another's.
    EXPECT_EQ(held(), meanwhile);
  }
}

}  // namespace
}  // namespace solvaro::auth
