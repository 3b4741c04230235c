// The AI proxy against the loopback fakes: a token goes only to its own
// company's proxy, and a reply is read only up to its limit.
#include "solvaro/media/ai/ai_proxy.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../backend/transported_cloud.hpp"
#include "../../sync_engine/sync_engine_fixture.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/auth/session_freshness.hpp"

namespace solvaro::testing {
namespace {

using core::testing::error_of;

// Two companies with one user each give two tokens that can be told apart, so a request that pairs
// one company's token with the other's host is visible in proxy_calls.
class AiProxyTest : public SyncEngineTest {
 protected:
  // The base class goes first, since the registry filled below is reached through the inherited
  // state_.
  void SetUp() override {
    SyncEngineTest::SetUp();
    for (const char* project : {"acme-prod", "other-prod"}) {
      fake().add_project(project, "key");
      fake().add_user(project, {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    }
    // Tokens can be asked for only now that both projects have their user; they are kept so that
    // proxy_calls can recognise them.
    token_a_ = fake().id_token("acme-prod", "u1");
    token_b_ = fake().id_token("other-prod", "u1");
    // Both hosts must be known to the fake. The reply has an empty candidate list, which is enough
    // here, because the tests look at where a request went and not at the answer.
    fake().with_world([](fakes::World& w) {
      w.admin_hosts.insert("api.acme.test");
      w.admin_hosts.insert("api.other.test");
      w.gemini_reply = {{"candidates", nlohmann::json::array()}};
    });
    auto registry = state_->registry->write();
    ASSERT_TRUE(registry);
    // t3's address is plain http: the in-memory registry takes it as given.
    for (const auto& [id, base] : {std::pair{"t1", "https://api.acme.test"}, std::pair{"t2", "https://api.other.test"},
                                   std::pair{"t3", "http://api.acme.test"}}) {
      (*registry)->registry.tenants.push_back(
          {.id = id, .name = id, .backend_config = FirebaseConfig{.api_key = "key", .evidence_api_base = base}});
    }
  }

  // "host bearer" of each request that reached an AI proxy.
  std::vector<std::string> proxy_calls() {
    // Other paths are left out, so sign-in traffic does not disturb the expected lists. A token
    // that is neither of the two shows as "?" and is not dropped.
    std::vector<std::string> calls;
    for (const auto& r : fake().requests()) {
      if (r.path != "/api/solvaro/gemini") continue;
      // A request holding only the recorded headers is built to borrow its bearer() reading.
      const auto token = fakes::FakeRequest{.headers = r.headers}.bearer();
      calls.push_back(r.host + " " + (token == token_a_ ? "A" : token == token_b_ ? "B" : "?"));
    }
    return calls;
  }

  fakes::FakeCloud& fake() { return transported_.cloud; }

  test_support::TransportedCloud transported_;
  std::string token_a_;
  std::string token_b_;
};

// The first request is given the session taken under t1 and must use both its token and its
// address, although t2 is signed in by then. The second is given none and must use t2 for both.
// Reading the address from the current sign-in would send token A to api.other.test.
TEST_F(AiProxyTest, ATokenGoesOnlyToItsOwnCompanysProxyWhenTheCompanyChangesMeanwhile) {
  sign_in_as("t1", 3600, std::nullopt, token_a_);
  const auto taken = auth::ensure_fresh_session(engine_->sign_in);
  ASSERT_TRUE(taken) << taken.error().message;
  sign_in_as("t2", 3600, std::nullopt, token_b_);  // the switch, between the token and the address

  const auto before = media::ai::send_ai_request(engine_->sign_in, *taken, media::ai::connection_test_request());
  ASSERT_TRUE(before) << before.error().message;
  const auto after = media::ai::send_ai_request(engine_->sign_in, media::ai::connection_test_request());
  ASSERT_TRUE(after) << after.error().message;
  EXPECT_EQ(proxy_calls(), (std::vector<std::string>{"api.acme.test A", "api.other.test B"}));
}

// The limit is 16777216 bytes, which is 16 << 20. The fake must have served at least that much
// before the cut; the upper bound of twice the limit leaves room for data already on its way when
// the reader stops.
TEST_F(AiProxyTest, AnEndlessReplyIsCutAtTheLimit) {
  sign_in_as("t1", 3600, std::nullopt, token_a_);
  fake().push_fault({"api.acme.test", "/api/solvaro/gemini", ""}, fakes::Fault::endless());
  const auto reply = media::ai::send_ai_request(engine_->sign_in, media::ai::connection_test_request());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().message,
            "Gemini proxy request failed: error reading response body from url "
            "(https://api.acme.test/api/solvaro/gemini): the body is longer than 16777216 bytes");
  // The cut is reported as a transport error, the same kind of failure as a broken connection and
  // not a bad answer.
  EXPECT_EQ(reply.error().kind, core::ErrorKind::transport);
  EXPECT_GE(fake().endless_bytes(), 16u << 20);
  EXPECT_LE(fake().endless_bytes(), 32u << 20);
}

// t3 has the same host as t1 and differs only in its scheme, so a refusal here can come only from
// the address being plain http.
TEST_F(AiProxyTest, AnHttpProxyAddressGetsNoRequestAndNoToken) {
  sign_in_as("t3", 3600, std::nullopt, token_a_);
  fake().clear_requests();
  const auto reply = media::ai::send_ai_request(engine_->sign_in, media::ai::connection_test_request());
  EXPECT_EQ(error_of(reply), "Gemini proxy request failed: the AI proxy address is not an https address");
  // An empty list shows that nothing was sent at all, since a request without a known token would
  // still be listed with "?".
  EXPECT_EQ(proxy_calls(), std::vector<std::string>{});
}

}  // namespace
}  // namespace solvaro::testing
