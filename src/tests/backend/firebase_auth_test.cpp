// Password sign-in, refresh and sign-out of a Firebase company against the
// identity, secure-token and Firestore fakes.
#include "solvaro/backend/firebase/auth_operations.hpp"

#include <gtest/gtest.h>

#include "core/tests/error_of.hpp"
#include "firebase_fixture.hpp"
#include "solvaro/backend/firebase/auth_replies.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"

namespace solvaro::backend::firebase {
namespace {

using core::testing::error_of;

// The hosts tell the two steps of a sign-in apart, both when reading the request log and when
// placing a fault on just one of them.
constexpr std::string_view kIdentity = "identitytoolkit.googleapis.com";
constexpr std::string_view kFirestore = "firestore.googleapis.com";
// For a profile that could not be fetched: a refused status or no reply. Trying again may help,
// unlike with the next text.
constexpr std::string_view kCouldNotVerify =
    "Couldn't verify your account — check your connection and try again.";
// For a profile that is absent, or was read but holds no text role. Only a change to the profile
// helps here.
constexpr std::string_view kNotSetUp =
    "This account isn't set up for Morvel Direct. Ask an administrator to add you, then sign in again.";

std::string auth_line(std::string_view line) {
  return "🔐 [Firebase Auth] " + std::string(line);
}
// The decoding text of a reply the reader refused for `cause`.
std::string undecodable(std::string_view cause) {
  return decoding_error(cause).message;
}

using FirebaseSignIn = FirebaseTest;

TEST_F(FirebaseSignIn, SignsInReadsTheRoleAndSaysEachStep) {
  auto signed_in = provider().authenticate(
      {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"});
  ASSERT_TRUE(signed_in) << signed_in.error().message;
  EXPECT_EQ(signed_in->user_id, "u1");
  EXPECT_EQ(signed_in->email, "ann@acme.test");
  EXPECT_EQ(signed_in->tenant_id, "acme");
  EXPECT_EQ(signed_in->role, "engineer");
  // The lifetime in the fake's reply, 3600 s, counted from the fixed clock.
  EXPECT_EQ(signed_in->expires_at, kNow.seconds + 3600);
  ASSERT_TRUE(signed_in->refresh_token);
  // Asks the fake whether it accepts the token, instead of comparing it with a fixed text.
  EXPECT_TRUE(
      cloud().with_world([&](fakes::World& w) { return w.verify_id_token(std::string(signed_in->access_token.reveal())); }));

  const auto sent = cloud().requests();
  // Exactly two requests, in this order: the profile read needs the user id and the token that the
  // first reply brings.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].host, kIdentity);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].path, "/v1/accounts:signInWithPassword");
  // %20, %26 and %23 stand for a space, "&" and "#". Left as they are, "&" would begin a second
  // parameter and "#" would cut the query short.
  EXPECT_EQ(sent[0].query, "key=key%201%26x%23y");
  EXPECT_EQ(sent[0].body, R"({"email":"ann@acme.test","password":"pw-ann","returnSecureToken":true})");
  EXPECT_EQ(sent[1].host, kFirestore);
  EXPECT_EQ(sent[1].method, "GET");
  EXPECT_EQ(sent[1].path, std::string(kRoot) + "/users/u1");
  // The profile is read with the user's own new token.
  EXPECT_EQ(fakes::FakeRequest{.headers = sent[1].headers}.bearer(), signed_in->access_token.reveal());

  // The full list pins both wording and order. The address is cut to its first two letters before
  // the "@", and the URL line stops before the query that holds the key.
  EXPECT_EQ(out_lines(),
            (std::vector<std::string>{
                auth_line("Starting authentication for: an***@acme.test"),
                auth_line("URL: https://identitytoolkit.googleapis.com/v1/accounts:signInWithPassword"),
                auth_line("Sending POST request..."),
                auth_line("Response received: status=200 OK"),
                auth_line("Response successful, parsing auth data..."),
                auth_line("Auth data parsed successfully"),
                auth_line("Fetching user profile from: https://firestore.googleapis.com" +
                          std::string(kRoot) + "/users/u1"),
                auth_line("Profile response status: 200 OK"),
                auth_line("Authentication completed successfully for: an***@acme.test"),
            }));
  EXPECT_EQ(out_.str().find(kKey), std::string::npos);
}

TEST_F(FirebaseSignIn, RefusalsBecomeTheUsersSentence) {
  struct Case {
    std::string error_body;
    std::string message;
  };
  // Codes match only whole and in the same case: "invalid_email", or a known code with " : Access
  // disabled" behind it, is passed on as it stands. Whatever has no text at error.message gives
  // the general sentence: a number, an error that isn't an object, an array around the object,
  // HTML, an empty body, or nesting 300 deep.
  const std::vector<Case> cases = {
      {R"({"error":{"code":400,"message":"INVALID_EMAIL"}})", "Please enter a valid email address."},
      {R"({"error":{"message":"EMAIL_NOT_FOUND"}})", "No account found with this email address."},
      {R"({"error":{"message":"INVALID_PASSWORD"}})", "Incorrect password. Please try again."},
      {R"({"error":{"message":"INVALID_LOGIN_CREDENTIALS"}})",
       "Incorrect email or password. Please try again."},
      {R"({"error":{"message":"TOO_MANY_ATTEMPTS_TRY_LATER"}})",
       "Too many failed attempts. Please try again later."},
      {R"({"error":{"message":"USER_DISABLED"}})",
       "This account is switched off. If you've applied to work with us, the office may still be reviewing "
       "it: "
       "contact them to check."},
      {R"({"error":{"message":"TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled"}})",
       "TOO_MANY_ATTEMPTS_TRY_LATER : Access disabled"},
      {R"({"error":{"message":"invalid_email"}})", "invalid_email"},
      {R"({"error":{"message":7}})", "Authentication failed"},
      {R"({"error":"INVALID_EMAIL"})", "Authentication failed"},
      {R"([{"error":{"message":"INVALID_EMAIL"}}])", "Authentication failed"},
      {"<html><body>Bad Gateway</body></html>", "Authentication failed"},
      {"", "Authentication failed"},
      {std::string(300, '[') + std::string(300, ']'), "Authentication failed"},
  };
  for (const auto& c : cases) EXPECT_EQ(sign_in_refusal(c.error_body), c.message) << c.error_body;
}

TEST_F(FirebaseSignIn, AFailedStatusLogsTheReplyAndKeepsNoToken) {
  auto wrong = provider().authenticate(
      {.email = "ann@acme.test", .password = core::Secret("wrong"), .tenant_id = "acme"});
  EXPECT_EQ(error_of(wrong), "Incorrect email or password. Please try again.");
  // Refused at the first step, so no profile is read.
  EXPECT_EQ(cloud().requests().size(), 1u);

  // Empties the captured output so that the indexes below count from the second attempt's first
  // line.
  out_.str("");
  fault(std::string(kIdentity), "",
        fakes::Fault::status(503, "<html>\nbusy</html>", {{"Content-Type", "text/html"}}));
  EXPECT_EQ(error_of(provider().authenticate(
                {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"})),
            "Authentication failed");
  const auto lines = out_lines();
  // Three lines before the reply, as in a good sign-in, and three about the failure. Asserted,
  // because the indexing below needs them.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], auth_line("Response received: status=503 Service Unavailable"));
  EXPECT_EQ(lines[4], auth_line("Authentication failed with status: 503 Service Unavailable"));
  // The line break in the reply is written as the characters \n, which keeps the reply on one line
  // of the log.
  EXPECT_EQ(lines[5], auth_line("Error response: <html>\\nbusy</html>"));
}

TEST_F(FirebaseSignIn, NoReplyIsANetworkFailure) {
  fault(std::string(kIdentity), "", fakes::Fault::drop());
  auto dropped = provider().authenticate(
      {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"});
  ASSERT_FALSE(dropped);
  // Only the opening words are fixed; what follows is the cause of the failure.
  EXPECT_TRUE(dropped.error().message.starts_with("Network request failed: ")) << dropped.error().message;
  EXPECT_EQ(dropped.error().message.find(kKey), std::string::npos);
  EXPECT_TRUE(out_lines().back().starts_with(auth_line("Request FAILED: "))) << out_.str();
}

TEST_F(FirebaseSignIn, AReplyThatDoesNotReadFailsWithTheReadersWords) {
  struct Case {
    std::string body;
    std::string cause;
  };
  // A missing member is known only at the closing brace, here column 68. The lifetime must be a
  // JSON string, so the bare number 3600 is refused at its last digit, column 50. An empty body
  // stops at column 0, before any character is read.
  const std::vector<Case> cases = {
      {R"({"idToken":"t","refreshToken":"r","expiresIn":"3600","localId":"u1"})",
       "missing field `email` at line 1 column 68"},
      {R"({"idToken":"t","refreshToken":"r","expiresIn":3600,"localId":"u1","email":"a@b.c"})",
       "invalid type: integer `3600`, expected a string at line 1 column 50"},
      {"<html></html>", "expected value at line 1 column 1"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& c : cases) {
    fault(std::string(kIdentity), "", fakes::Fault::status(200, c.body));
    EXPECT_EQ(error_of(provider().authenticate(
                  {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"})),
              "Failed to parse authentication response: " + undecodable(c.cause));
  }
  // Left by the last case, the empty body. The log has its own opening words, and here the
  // decoding text is spelled out in full instead of being built by the helper.
  EXPECT_EQ(
      out_lines().back(),
      auth_line("Failed to parse auth response: error decoding response body: EOF while parsing a value at "
                "line 1 column 0"));
  for (const auto& sent : cloud().requests()) EXPECT_EQ(sent.host, kIdentity);  // no profile read
}

TEST_F(FirebaseSignIn, OnlyAProfileWithATextRoleAdmitsTheUser) {
  // `outcome` is the refusal text, or the role in quotes when the user is let in; `last_line`
  // shows how far the sign-in got.
  struct Case {
    std::optional<nlohmann::json> profile;  // none: no document
    std::optional<fakes::Fault> fault;
    std::string outcome;
    std::string last_line;
  };
  // The role must be present as text, but its content isn't judged: an empty string is let in as
  // role ''. An integer or null role ends in the same sentence as a missing profile, yet without a
  // REFUSED line. With 401 or 403 the stored "admin" doesn't count, since it could not be read. A
  // 200 reply cut off after its tenth character gives the decoding text instead of either
  // sentence.
  const std::vector<Case> cases = {
      {std::nullopt, {}, std::string(kNotSetUp), auth_line("REFUSED: no profile for an***@acme.test")},
      {nlohmann::json{{"role", {{"integerValue", "3"}}}},
       {},
       std::string(kNotSetUp),
       auth_line("Profile response status: 200 OK")},
      {nlohmann::json{{"role", {{"stringValue", nullptr}}}},
       {},
       std::string(kNotSetUp),
       auth_line("Profile response status: 200 OK")},
      {nlohmann::json::object(), {}, std::string(kNotSetUp), auth_line("Profile response status: 200 OK")},
      {nlohmann::json{{"role", {{"stringValue", ""}}}},
       {},
       "role ''",
       auth_line("Authentication completed successfully for: an***@acme.test")},
      {nlohmann::json{{"role", {{"stringValue", "admin"}}}}, fakes::Fault::status(403, R"({"error":{}})"),
       std::string(kCouldNotVerify), auth_line("REFUSED: profile unreadable (HTTP 403 Forbidden)")},
      {nlohmann::json{{"role", {{"stringValue", "admin"}}}}, fakes::Fault::status(401),
       std::string(kCouldNotVerify), auth_line("REFUSED: profile unreadable (HTTP 401 Unauthorized)")},
      {nlohmann::json{{"role", {{"stringValue", "admin"}}}}, fakes::Fault::status(200, "{\"fields\":"),
       undecodable("EOF while parsing a value at line 1 column 10"),
       auth_line("Profile response status: 200 OK")},
  };
  for (const auto& c : cases) {
    // The fixture's u1 has a profile, as the first test shows, and each case may leave another.
    // Without the erase, the case with no document would find one.
    cloud().with_world([](fakes::World& w) { w.projects.at("acme-prod").documents.erase("users/u1"); });
    if (c.profile) put_document("users/u1", *c.profile);
    // Placed on Firestore only, so the password step still succeeds and the profile read is what
    // fails.
    if (c.fault) fault(std::string(kFirestore), "", *c.fault);
    out_.str("");
    auto result = provider().authenticate(
        {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"});
    // The "role '" in front keeps an admitted user apart from any refusal, even when the role is
    // empty.
    EXPECT_EQ(result ? "role '" + result->role + "'" : result.error().message, c.outcome);
    EXPECT_EQ(out_lines().back(), c.last_line);
  }
}

// The password was accepted, but without a profile the user isn't let in. The user gets the fixed
// sentence; the cause goes to the log.
TEST_F(FirebaseSignIn, AProfileReadThatGetsNoReplyCannotVerify) {
  fault(std::string(kFirestore), "", fakes::Fault::drop());
  EXPECT_EQ(error_of(provider().authenticate(
                {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"})),
            kCouldNotVerify);
  EXPECT_TRUE(out_lines().back().starts_with(auth_line("Profile fetch failed: "))) << out_.str();
}

TEST(FirebaseLifetime, ReadsASignedDecimalAndFallsBackToAnHour) {
  constexpr std::int64_t now = 1741341600;
  struct Case {
    std::string_view lifetime;
    std::int64_t expires;
  };
  // One sign may precede the digits and nothing else may surround them, so " 60", "60s" and "+-5"
  // fall back to 3600 s. A negative lifetime is kept: "-5" gives a time already past. Twenty nines
  // don't fit in 64 bits; the largest value does, but adding `now` would overflow, so both fall
  // back. The smallest value fits once added, and is written as minus the largest, minus 1,
  // because its digits alone exceed a signed 64-bit literal.
  const Case cases[] = {
      {"3600", now + 3600},
      {"+120", now + 120},
      {"-5", now - 5},
      {"0", now},
      {"abc", now + 3600},
      {"", now + 3600},
      {"+", now + 3600},
      {"+-5", now + 3600},
      {"-+5", now + 3600},
      {" 60", now + 3600},
      {"60s", now + 3600},
      {"99999999999999999999", now + 3600},
      {"9223372036854775807", now + 3600},
      {"-9223372036854775808", now - 9223372036854775807 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(expires_at(now, c.lifetime), c.expires) << c.lifetime;
}

using FirebaseRefresh = FirebaseTest;

TEST_F(FirebaseRefresh, RenewsTheTokenWithoutWritingALine) {
  auto signed_in = provider().authenticate(
      {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"});
  ASSERT_TRUE(signed_in) << signed_in.error().message;
  // Output and request log are emptied after the sign-in, so the checks below see the refresh
  // alone.
  out_.str("");
  cloud().clear_requests();

  auto renewed = provider().refresh_token({.refresh_token = *signed_in->refresh_token});
  ASSERT_TRUE(renewed) << renewed.error().message;
  EXPECT_EQ(renewed->user_id, "u1");
  // The email, tenant and role are not filled by a refresh, and no profile is read to find them,
  // as the single request below confirms.
  EXPECT_EQ(renewed->email, "");
  EXPECT_EQ(renewed->tenant_id, "");
  EXPECT_EQ(renewed->role, "");
  EXPECT_EQ(renewed->refresh_token, signed_in->refresh_token);
  EXPECT_EQ(renewed->expires_at, kNow.seconds + 3600);
  EXPECT_TRUE(cloud().with_world([&](fakes::World& w) { return w.verify_id_token(std::string(renewed->access_token.reveal())); }));
  EXPECT_EQ(out_.str(), "");

  const auto sent = cloud().requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].host, "securetoken.googleapis.com");
  EXPECT_EQ(sent[0].path, "/v1/token");
  EXPECT_EQ(sent[0].query, "key=key%201%26x%23y");
  // The refresh token travels in a JSON body, not as a form.
  EXPECT_EQ(sent[0].body,
            R"({"grant_type":"refresh_token","refresh_token":")" + std::string(signed_in->refresh_token->reveal()) + "\"}");
  // The call is identified by the key in the query and the token in the body; there is no bearer
  // token.
  EXPECT_FALSE(fakes::FakeRequest{.headers = sent[0].headers}.header("Authorization"));
}

TEST_F(FirebaseRefresh, RefusalsAndUnreadableReplies) {
  // One fixed text for a refusal, unlike a sign-in, which turns the service's code into a
  // sentence.
  EXPECT_EQ(error_of(provider().refresh_token({.refresh_token = core::Secret("never-issued")})),
            "Token refresh failed");

  // As at sign-in, the lifetime must be a string: the number is refused at its last digit, column
  // 53.
  fault(
      "securetoken.googleapis.com", "",
      fakes::Fault::status(200, R"({"id_token":"t","refresh_token":"r","expires_in":3600,"user_id":"u1"})"));
  EXPECT_EQ(error_of(provider().refresh_token({.refresh_token = core::Secret("r")})),
            undecodable("invalid type: integer `3600`, expected a string at line 1 column 53"));
  // A reply may also be an array with its values in the order id token, refresh token, lifetime,
  // user id. "+7200" passes the same lifetime reading as above, so the expiry is two hours ahead.
  fault("securetoken.googleapis.com", "", fakes::Fault::status(200, R"(["t","r","+7200","u1"])"));
  auto array_form = provider().refresh_token({.refresh_token = core::Secret("r")});
  ASSERT_TRUE(array_form) << array_form.error().message;
  EXPECT_EQ(array_form->expires_at, kNow.seconds + 7200);

  fault("securetoken.googleapis.com", "", fakes::Fault::drop());
  // Only the failure matters here; no wording is fixed for a dropped connection.
  EXPECT_NE(error_of(provider().refresh_token({.refresh_token = core::Secret("r")})), "succeeded");
}

TEST_F(FirebaseTest, SignOutSendsNothing) {
  // Succeeds for any text, since nothing checks the token.
  EXPECT_TRUE(provider().sign_out({.access_token = core::Secret("any token")}));
  EXPECT_EQ(cloud().requests().size(), 0u);
}

TEST(FirebaseAuthReplies, ReadStrictlyByKey) {
  // Shortens a reply to two of its members, or to the reader's error, so each body below needs one
  // comparison.
  auto read = [](std::string_view body) {
    auto reply = core::json::from_text<FirebaseAuthResponse>(body);
    return reply ? "ok " + reply->local_id + " " + reply->email : reply.error().message;
  };
  // Two adjacent literals form one body. Its "kind" and "registered" are not members of the reply
  // and are skipped.
  EXPECT_EQ(read(R"({"kind":"k","idToken":"t","refreshToken":"r","expiresIn":"1","localId":"u","email":"e",)"
                 R"("registered":true})"),
            "ok u e");
  // A repeated key is refused even with the same value, at the end of its second appearance,
  // column 24.
  EXPECT_EQ(
      read(R"({"idToken":"t","idToken":"t","refreshToken":"r","expiresIn":"1","localId":"u","email":"e"})"),
      "duplicate field `idToken` at line 1 column 24");
  // An array must have one element for each member; the count is settled at the closing bracket,
  // here column 17.
  EXPECT_EQ(read(R"(["t","r","1","u"])"),
            "invalid length 4, expected struct FirebaseAuthResponse with 5 elements at line 1 column 17");
  EXPECT_EQ(error_of(core::json::from_text<FirebaseRefreshResponse>(R"(["t"])")),
            "invalid length 1, expected struct FirebaseRefreshResponse with 4 elements at line 1 column 5");
}

}  // namespace
}  // namespace solvaro::backend::firebase
