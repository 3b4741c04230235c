// Sign-in, refresh and sign-out: the service's answers turned into sessions,
// on a fixed clock, with the lines a failed sign-out leaves.
#include "solvaro/backend/cloudflare/session_operations.hpp"

#include "cloudflare_fixture.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using SessionTest = CloudflareTest;

// The clock's second, 2025-03-07T10:00:00Z, plus 30 days of 86'400 s: 1743933600, the number
// written out in the tables below.
constexpr std::int64_t kExpiry = 1741341600 + 2'592'000;

std::string described(const BackendResult<AuthResult>& r) {
  if (!r) return r.error().message;
  return fmt::format("{}|{}|{}|{}|{}|{}|{}", r->user_id, r->email, r->tenant_id, r->role,
                     r->access_token.reveal(), r->refresh_token ? r->refresh_token->reveal() : "<none>", r->expires_at);
}

TEST_F(SessionTest, SignInAtTheServiceAndRefresh) {
  auto p = provider();
  auto session =
      p->authenticate({.email = "ann@acme.test", .password = core::Secret("pw"), .tenant_id = "acme-tenant"});
  ASSERT_TRUE(session) << session.error().message;
  EXPECT_EQ(session->user_id, "cf-u1");
  EXPECT_EQ(session->email, "ann@acme.test");
  EXPECT_EQ(session->tenant_id, "acme-tenant");
  EXPECT_EQ(session->role, "engineer");
  EXPECT_EQ(session->expires_at, kExpiry);
  ASSERT_TRUE(session->refresh_token);
  EXPECT_TRUE(tenant().access_tokens.contains(std::string(session->access_token.reveal())));
  // The tenant id given, not the configured source site, names the company.
  EXPECT_EQ(nlohmann::json::parse(cloud().requests().at(0).body)["source_site"], "acme-tenant");

  // The refresh request carries only the token, so the tenant comes back empty.
  auto renewed = p->refresh_token({.refresh_token = *session->refresh_token});
  ASSERT_TRUE(renewed) << renewed.error().message;
  EXPECT_EQ(renewed->user_id, "cf-u1");
  EXPECT_EQ(renewed->email, "ann@acme.test");
  EXPECT_EQ(renewed->tenant_id, "");
  EXPECT_NE(renewed->access_token, session->access_token);
  // Equal to the sign-in's expiry because both are counted from a clock that stands still between
  // the calls.
  EXPECT_EQ(renewed->expires_at, kExpiry);
  // A refresh token works once at this service.
  EXPECT_EQ(error_of(p->refresh_token({.refresh_token = *session->refresh_token})),
            "Session expired.");
}

TEST_F(SessionTest, LoginAnswersBecomeSessionsOrTheirTexts) {
  auto p = provider();
  struct Case {
    std::string reply, outcome;
  };
  // With ok true the error member is ignored, and a null email falls back to the typed address
  // just as a missing one does. With ok false the user id and token are ignored, and a missing or
  // empty error gets the stock sentence. When both user_id and access_token are missing, user_id
  // is the one reported.
  for (const auto& [reply, outcome] : {
           // The typed address, no refresh token, and no role: the sign-in will refuse the user.
           Case{R"({"ok":true,"user_id":"u","access_token":"a"})", "u|typed@acme.test|acme||a|<none>|1743933600"},
           Case{R"({"ok":true,"user_id":"u","access_token":"a","role":"","email":"e@x","refresh_token":"r","error":"x"})",
                "u|e@x|acme||a|r|1743933600"},
           Case{R"({"ok":true,"user_id":"u","access_token":"a","role":"staff","email":null})",
                "u|typed@acme.test|acme|staff|a|<none>|1743933600"},
           Case{R"({"ok":false})", "Sign-in refused by the company's system."},
           Case{R"({"ok":false,"error":""})", "Sign-in refused by the company's system."},
           Case{R"({"ok":false,"error":"Account locked.","user_id":"u","access_token":"a"})", "Account locked."},
           Case{R"({"ok":true})", "login response missing user_id"},
           Case{R"({"ok":true,"access_token":"a"})", "login response missing user_id"},
           Case{R"({"ok":true,"user_id":"u"})", "login response missing access_token"},
       }) {
    // Status 200 throughout, so the body alone decides the outcome.
    answer("/api/auth/login", 200, reply);
    EXPECT_EQ(described(p->authenticate(
                  {.email = "typed@acme.test", .password = core::Secret("pw"), .tenant_id = "acme"})),
              outcome)
        << reply;
  }
}

TEST_F(SessionTest, RefreshAnswersBecomeSessionsOrTheirTexts) {
  auto p = provider();
  struct Case {
    std::string reply, outcome;
  };
  // A refresh has no typed address or tenant to fall back on: "u||||a" is user u, then empty
  // email, tenant and role, then token a. The stock refusal also differs from the sign-in's.
  for (const auto& [reply, outcome] : {
           Case{R"({"ok":true,"user_id":"u","access_token":"a"})", "u||||a|<none>|1743933600"},
           Case{R"({"ok":true,"user_id":"u","access_token":"a","role":"admin","refresh_token":"r2"})",
                "u|||admin|a|r2|1743933600"},
           Case{R"({"ok":false})", "Session expired \u2014 sign in again."},
           Case{R"({"ok":false,"error":"Token revoked."})", "Token revoked."},
           Case{R"({"ok":true,"access_token":"a"})", "refresh response missing user_id"},
           Case{R"({"ok":true,"user_id":"u"})", "refresh response missing access_token"},
       }) {
    answer("/api/auth/refresh", 200, reply);
    EXPECT_EQ(described(p->refresh_token({.refresh_token = core::Secret("r1")})), outcome) << reply;
  }
  // The request of the last case; every case sends the same token, so any of them would show this
  // body.
  const auto sent = cloud().requests().back();
  EXPECT_EQ(sent.body, R"({"refresh_token":"r1"})");
}

TEST_F(SessionTest, SignOutEndsTheServiceSessionAndNeverFails) {
  // The logout body is looked up below at index 0, so getting this token must leave no request in
  // the log.
  const std::string token = signed_in_token();
  auto p = provider();
  EXPECT_TRUE(p->sign_out({.access_token = core::Secret(token)}));
  EXPECT_FALSE(tenant().access_tokens.contains(token));
  EXPECT_EQ(cloud().requests().at(0).body, R"({"access_token":")" + token + R"("})");

  // The service refusing the token inside a 200 reply counts as signed out: no error, and no line
  // either.
  answer("/api/auth/logout", 200, R"({"ok":false,"error":"unknown token"})");
  EXPECT_TRUE(p->sign_out({.access_token = core::Secret(token)}));
  EXPECT_TRUE(lines.empty());

  // An HTTP failure is still a success for the caller but leaves a line. The CR and LF of the
  // reply come out as the visible characters \r\n, so a reply can't start a log line of its own.
  answer("/api/auth/logout", 500, "boom\r\nforged line");
  EXPECT_TRUE(p->sign_out({.access_token = core::Secret(token)}));
  EXPECT_EQ(lines, std::vector<std::string>{
                       "[cloudflare] sign_out ignored: Cloudflare /api/auth/logout failed: HTTP 500 \u2014 boom\\r\\nforged line"});
}

TEST_F(SessionTest, SignOutWithTheServiceDownLeavesOneLine) {
  auto p = provider("https://offline.invalid");
  EXPECT_TRUE(p->sign_out({.access_token = core::Secret("t")}));
  ASSERT_EQ(lines.size(), 1u);
  // Only the start is compared; the cause after the URL is left open.
  EXPECT_TRUE(lines[0].starts_with(
      "[cloudflare] sign_out ignored: error sending request for url (https://offline.invalid/api/auth/logout): "))
      << lines[0];
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(SessionTest, WithoutAKeyNoSessionOperationSendsAnything) {
  // A missing key and an empty one must be refused alike, before any request is built and sent.
  for (const std::optional<std::string>& secret : {std::optional<std::string>(), std::optional<std::string>("")}) {
    auto p = provider("https://acme.test", secret);
    EXPECT_EQ(error_of(p->authenticate({.email = "a", .password = core::Secret("b"), .tenant_id = "c"})),
              "CloudflareProvider: intake_hmac_secret not configured");
    EXPECT_EQ(error_of(p->refresh_token({.refresh_token = core::Secret("r")})),
              "CloudflareProvider: intake_hmac_secret not configured");
    EXPECT_TRUE(p->sign_out({.access_token = core::Secret("t")}));
  }
  // Count and value: two equal lines, one from the sign-out of each pass. The sign-in and refresh
  // errors go to the caller and add no line.
  EXPECT_EQ(lines, std::vector<std::string>(
                       2, "[cloudflare] sign_out ignored: CloudflareProvider: intake_hmac_secret not configured"));
  EXPECT_TRUE(cloud().requests().empty());
}

}  // namespace
}  // namespace solvaro::backend::cloudflare
