// The token sign-in roads (code, Apple, Android Google) and the password
// reset through the program, against the loopback fakes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Expected when the account has no usable profile or a role this app does not serve; a profile
// that could not be read gets the sentence below instead.
constexpr std::string_view kNotSetUp =
    "This account isn't set up for Morvel Direct. Ask an administrator to add you, then sign in again.";
constexpr std::string_view kCouldNotVerify = "Couldn't verify your account — check your connection and try again.";
// Used both to script a reply for this call and to check that it was made.
constexpr std::string_view kLookup = "/v1/accounts:lookup";
constexpr std::string_view kCustomToken = "/v1/accounts:signInWithCustomToken";
const std::string kIdentity = "identitytoolkit.googleapis.com";
const std::string kFirestore = "firestore.googleapis.com";

// `refresh` is JSON and not a string so that a test can send null or a number in its place.
std::string apple(const std::string& token, const nlohmann::json& refresh, std::string_view company) {
  return request("complete_apple_signin",
                 {{"firebaseIdToken", token}, {"refreshToken", refresh}, {"companyId", company}});
}
std::string code(std::string_view token, std::string_view company) {
  return request("complete_code_signin", {{"customToken", token}, {"companyId", company}});
}
std::string reset(std::string_view email, std::string_view company) {
  return request("send_password_reset_email", {{"email", email}, {"companyId", company}});
}

// Whole seconds since 1970, the unit of token_expires_at.
std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Each test scripts the replies it needs, sends command lines through the program, and checks
// three things: the answers, the printed lines and the requests the fake logged. What is not
// scripted the fake answers from its own accounts and documents.
class TokenSignIn : public SignInInvoke {
 protected:
  static void answer(std::string_view path, int status, std::string body,
                     std::string host = "identitytoolkit.googleapis.com") {
    // Takes effect for one matching request. An empty path matches any path on the host, and no
    // method is asked for.
    cloud().push_fault({std::move(host), std::string(path), ""},
                       {.kind = fakes::Fault::Kind::Reply,
                        .reply = fakes::FakeReply::text(status, std::move(body), "application/json")});
  }
  static std::string token() { return cloud().id_token("acme-prod", "u1"); }
  // Returns copies in order of arrival, from every run of the test so far, so tests that index
  // into it rely on which call goes first.
  std::vector<fakes::LoggedRequest> sent_to(const std::string& host) const {
    std::vector<fakes::LoggedRequest> kept;
    for (auto& each : cloud().requests()) {
      if (each.host == host) kept.push_back(each);
    }
    return kept;
  }
};

TEST_F(TokenSignIn, RefusalsOfTheirOwnSendNothing) {
  struct Case {
    std::string request;
    std::string error;
  };
  // A company id is echoed exactly as sent, with its slash and quote intact. The same company gets
  // a different sentence from the code road than from the password reset.
  for (const auto& [line, error] : std::vector<Case>{
           {code("ct", "cloudco"), "This company does not use code sign-in."},
           {code("ct", "SLEEPY"),
            "We don't recognise that company yet. Check the spelling, or ask us about setting up an account."},
           {apple("t", 5, "acme"),
            "invalid args `refreshToken` for command `complete_apple_signin`: invalid type: integer `5`, expected a "
            "string"},
           {apple("t", nullptr, "cloudco"), "Firebase not configured"},
           {apple("t", nullptr, "a/b?\"c"), "Unknown company: a/b?\"c"},
           {reset("ann@acme.test", "cloudco"), "Password reset is only supported for Firebase backends"},
           {reset("ann@acme.test", "sleepy"), "Company not found"},
       }) {
    auto ran = run_lines({line});
    EXPECT_EQ(err_of(ran.answers.at(0)), error) << line;
    // Arguments are read before the command prints its first "[apple]" line, so a bad one leaves
    // no such line.
    if (error.starts_with("invalid args")) {
      EXPECT_TRUE(ran.tagged("[apple]").empty());
    }
  }
  // One check after the loop is enough, as the log still holds whatever any of the cases had sent.
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(TokenSignIn, AppleAndAndroidSignInWithTheVerifiedAccount) {
  const std::string id_token = token();
  // Taken before and after the run, since the moment the program reads the clock lies somewhere
  // between the two.
  const std::int64_t before = unix_now();
  // The Android request claims another address and user id than the token's account. Its success
  // line below still shows ann's address, so the account comes from the lookup and not from the
  // page.
  auto ran = run_lines({apple(id_token, "r-1", "ACME"),
                        request("complete_android_google_signin", {{"firebaseIdToken", id_token},
                                                                   {"email", "x@y.test"},
                                                                   {"userId", "other"},
                                                                   {"displayName", "Ann"},
                                                                   {"companyId", "acme"}}),
                        request("get_offline_identity", {})});
  const std::int64_t after = unix_now();
  const nlohmann::json session = ok_of(ran.answers.at(0));
  EXPECT_EQ(session["tenant_id"], "acme");
  // The slug keeps the spelling that was typed, while tenant_id is the registered one.
  EXPECT_EQ(session["tenant_slug"], "ACME");
  EXPECT_EQ(session["user_id"], "u1");
  EXPECT_EQ(session["user_email"], "ann@acme.test");
  EXPECT_EQ(session["user_role"], "engineer");
  EXPECT_EQ(session["access_token"], id_token);
  EXPECT_EQ(session["refresh_token"], "r-1");
  // The session lasts 3600 seconds from sign-in, so its end must fall between before + 3600 and
  // after + 3600.
  EXPECT_GE(session["token_expires_at"].get<std::int64_t>(), before + 3600);
  EXPECT_LE(session["token_expires_at"].get<std::int64_t>(), after + 3600);
  EXPECT_EQ(session["licensed_types"].size(), 9u);
  EXPECT_EQ(ok_of(ran.answers.at(1))["refresh_token"], nullptr) << "the page sends Android no refresh token";
  EXPECT_EQ(ok_of(ran.answers.at(2))["tenant_id"], "acme");

  EXPECT_EQ(ran.tagged("[apple]"), (std::vector<std::string>{"[apple] complete_apple_signin for ACME",
                                                             "[apple] token verified for an***@acme.test",
                                                             "[apple] users/{uid}.role = engineer"}));
  EXPECT_EQ(ran.tagged("Sign-In successful"),
            (std::vector<std::string>{"✅ apple Sign-In successful: an***@acme.test (ACME)",
                                      "✅ android-google Sign-In successful: an***@acme.test (acme)"}));
  const auto lookups = sent_to(kIdentity);
  // One lookup for each of the two sign-ins; the offline identity is answered without one.
  ASSERT_EQ(lookups.size(), 2u);
  EXPECT_EQ(lookups[0].path, kLookup);
  // The key holds a space, "&" and "#". Sent raw, the "&" would begin a new parameter and the "#"
  // would cut the query off.
  EXPECT_EQ(lookups[0].query, "key=key%201%26x%23y");
  EXPECT_EQ(lookups[0].body, nlohmann::json({{"idToken", id_token}}).dump());
  EXPECT_EQ(ran.lines.end(), std::find_if(ran.lines.begin(), ran.lines.end(), [&](const std::string& line) {
              return line.find(id_token) != std::string::npos || line.find("key 1") != std::string::npos;
            })) << "neither token nor key reaches a line";
}

TEST_F(TokenSignIn, AnAccountLookupThatNamesNoUserIsRefused) {
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  // A number as localId counts as no uid. HTML and the cut-off JSON share one error, and since the
  // parser's own text follows it, only the beginning is compared. A 400 is reported with the
  // provider's whole body.
  for (const auto& [status, body, error] : std::vector<Case>{
           {200, R"({"users":[]})", "Sign-in token matched no account"},
           {200, R"({"kind":"x"})", "Sign-in token matched no account"},
           {200, R"({"users":[{"localId":42,"email":"ann@acme.test"}]})", "Account lookup returned no uid"},
           {400, R"({"error":{"message":"INVALID_ID_TOKEN"}})",
            R"(Sign-in token rejected by Firebase: {"error":{"message":"INVALID_ID_TOKEN"}})"},
           {200, "<html>busy</html>", "Could not read the account lookup: "},
           {200, R"({"users":[{"localId":"u1"})", "Could not read the account lookup: "},
       }) {
    answer(kLookup, status, body);
    auto ran = run_lines({apple(token(), nullptr, "acme"), request("get_offline_identity", {})});
    EXPECT_THAT(err_of(ran.answers.at(0)), StartsWith(error)) << body;
    // A refused sign-in must not leave an identity behind for offline use.
    EXPECT_EQ(ran.answers.at(1), R"({"ok":null})") << body;
  }
}

TEST_F(TokenSignIn, TheProfileMustHoldAStaffRole) {
  struct Case {
    // Runs after the round's reset, so it can change the fake's documents as well as queue
    // replies.
    std::function<void()> arrange;
    std::string error;
    std::string line;  // the refusal's line, "" for none to check
  };
  // A role that is not a string is treated like a missing profile, while 'guest' is read but not
  // accepted. Only the 403 says the account could not be verified, as a failed read proves nothing
  // about the role.
  for (const auto& [arrange, error, line] : std::vector<Case>{
           {[] { cloud().with_world([](fakes::World& w) { w.projects.at("acme-prod").documents.erase("users/u1"); }); },
            std::string(kNotSetUp), "[apple] REFUSED: no profile for an***@acme.test"},
           {[] {
              // The branding read comes first and falls back; the profile read is refused.
              for (int read = 0; read < 2; ++read) answer("", 403, R"({"error":{"status":"PERMISSION_DENIED"}})", kFirestore);
            },
            std::string(kCouldNotVerify), "[auth] users/{uid} role fetch HTTP 403 Forbidden"},
           {[] { set_role("u1", nlohmann::json{{"integerValue", "3"}}); }, std::string(kNotSetUp),
            "[apple] REFUSED: no profile for an***@acme.test"},
           {[] { set_role("u1", "guest"); }, std::string(kNotSetUp),
            "[apple] REFUSED: role 'guest' has no surface in this app"},
           {[] { set_role("u1", "contractor"); }, "", "[apple] users/{uid}.role = contractor"},
       }) {
    // Every round starts afresh, because an erased profile or an identity saved by an earlier
    // round would change the next answer. `arrange` comes last so that the setup cannot undo it.
    SetUp();
    std::filesystem::remove_all(data());
    arrange();
    auto ran = run_lines({apple(token(), nullptr, "acme"), request("get_offline_identity", {})});
    if (error.empty()) {
      // The stored word "contractor" becomes "subcontractor" in the session, while the printed
      // line keeps the word as stored.
      EXPECT_EQ(ok_of(ran.answers.at(0))["user_role"], "subcontractor");
    } else {
      EXPECT_EQ(err_of(ran.answers.at(0)), error) << line;
      EXPECT_EQ(ran.answers.at(1), R"({"ok":null})") << line;
    }
    EXPECT_THAT(ran.lines, ::testing::Contains(line));
  }
}

TEST_F(TokenSignIn, TheUserIdIsOneEscapedSegmentOfTheProfilePath) {
  // An id with a slash, put into the path unescaped, would address users/a/b, two segments deep,
  // instead of one document under users.
  answer(kLookup, 200, R"({"users":[{"localId":"a/b","email":"ann@acme.test"}]})");
  run_lines({apple(token(), nullptr, "acme")});
  const auto reads = sent_to(kFirestore);
  ASSERT_FALSE(reads.empty());
  // The profile is the last Firestore read of a sign-in; the branding read goes before it.
  EXPECT_THAT(reads.back().path, ::testing::EndsWith("/documents/users/a%2Fb"));
}

TEST_F(TokenSignIn, WithoutBackendBrandingTheTokenRoadsFallBackToTheirOwnColours) {
  // Only two settings are given, so the answer shows which values are filled in: the other two
  // colours get defaults, the logo and the CSS stay null.
  companies[0].branding = TenantBrandingConfig{.primary_color = "#123456", .favicon_url = "https://acme.test/f.ico"};
  auto with_settings = ok_of(run_lines({apple(token(), nullptr, "acme")}).answers.at(0));
  EXPECT_EQ(with_settings["branding"], (nlohmann::json{{"company_name", "Acme Heating"},
                                                       {"primary_color", "#123456"},
                                                       {"secondary_color", "#1f2937"},
                                                       {"accent_color", "#f59e0b"},
                                                       {"logo_url", nullptr},
                                                       {"favicon_url", "https://acme.test/f.ico"},
                                                       {"custom_css", nullptr}}));
  companies[0].branding.reset();
  auto without = ok_of(run_lines({apple(token(), nullptr, "acme")}).answers.at(0));
  // Without any branding settings even the company's own name is not used, where the case above
  // had "Acme Heating".
  EXPECT_EQ(without["branding"]["company_name"], "Solvaro");
}

TEST_F(TokenSignIn, ACodeIsExchangedForTheTokenSignIn) {
  // Only the exchange is scripted. The ID token it returns is a real one of the fake's, so the
  // lookup and profile read that follow succeed by themselves.
  answer(kCustomToken, 200, nlohmann::json{{"idToken", token()}, {"refreshToken", "r-code"}}.dump());
  auto ran = run_lines({code("custom \"token\"", "Acme")});
  EXPECT_EQ(ok_of(ran.answers.at(0))["refresh_token"], "r-code");
  EXPECT_EQ(ok_of(ran.answers.at(0))["tenant_slug"], "Acme");
  const auto sent = sent_to(kIdentity);
  ASSERT_FALSE(sent.empty());
  // The exchange has to come first, as its reply holds the token the account lookup needs.
  EXPECT_EQ(sent[0].path, kCustomToken);
  // The quotes in the code must arrive escaped, or the body would no longer be valid JSON.
  EXPECT_EQ(sent[0].body, R"({"returnSecureToken":true,"token":"custom \"token\""})");
  EXPECT_THAT(ran.tagged("Sign-In successful"),
              ::testing::ElementsAre("✅ code signin Sign-In successful: an***@acme.test (Acme)"));

  // A refresh token that is not a string is dropped and the sign-in still succeeds with null,
  // unlike a bad idToken, which ends it.
  answer(kCustomToken, 200, nlohmann::json{{"idToken", token()}, {"refreshToken", 7}}.dump());
  EXPECT_EQ(ok_of(run_lines({code("ct", "acme")}).answers.at(0))["refresh_token"], nullptr);
}

TEST_F(TokenSignIn, ARejectedOrEmptyCodeReplyIsOneSentence) {
  struct Case {
    int status;
    std::string body;
    std::string error;
  };
  const std::string no_longer_valid = "That sign-in code is no longer valid. Request a new one and try again.";
  // Any status but 200 here gives the same sentence, even a 500. With 200, a null, a number or an
  // array body means no token, and a body that is not JSON has its own error.
  for (const auto& [status, body, error] : std::vector<Case>{
           {400, R"({"error":{"message":"INVALID_CUSTOM_TOKEN"}})", no_longer_valid},
           {401, "", no_longer_valid},
           {500, "down", no_longer_valid},
           {200, R"({"idToken":null})", "Sign-in response carried no token"},
           {200, R"({"idToken":7})", "Sign-in response carried no token"},
           {200, R"(["idToken"])", "Sign-in response carried no token"},
           {200, "<html>", "Could not read the sign-in response: "},
       }) {
    answer(kCustomToken, status, body);
    auto ran = run_lines({code("ct", "acme")});
    EXPECT_THAT(err_of(ran.answers.at(0)), StartsWith(error)) << body;
    if (error == no_longer_valid) {
      // The user gets only the general sentence; the provider's body goes to the printed line,
      // even when it is empty.
      EXPECT_THAT(ran.lines, ::testing::Contains("[code signin] custom token rejected: " + body));
    }
  }
}

TEST_F(TokenSignIn, APasswordResetAsksForTheAddressAsTyped) {
  auto ran = run_lines({reset("ann@acme.test", "ACME")});
  EXPECT_EQ(ran.answers.at(0), R"({"ok":null})");
  // The printed line has the address masked, while the request below must carry it in full.
  EXPECT_THAT(ran.lines, ::testing::Contains("✅ Password reset email sent to: an***@acme.test"));
  const auto sent = sent_to(kIdentity);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/v1/accounts:sendOobCode");
  EXPECT_EQ(sent[0].body, R"({"email":"ann@acme.test","requestType":"PASSWORD_RESET"})");

  struct Case {
    std::string email;
    // nullopt leaves the reply to the fake itself, which knows no such accounts.
    std::optional<std::pair<int, std::string>> scripted;
    std::string error;
  };
  // For the malformed address the provider's JSON follows the prefix, hence the "{". An empty 500
  // body leaves the prefix with nothing behind it.
  for (const auto& [email, scripted, error] : std::vector<Case>{
           {"nobody@acme.test", std::nullopt, "No account found with this email address"},
           {"not an address", std::nullopt, "Failed to send reset email: {"},
           {"ann@acme.test", std::pair{500, std::string()}, "Failed to send reset email: "},
       }) {
    if (scripted) answer("/v1/accounts:sendOobCode", scripted->first, scripted->second);
    const std::string answer_line = run_lines({reset(email, "acme")}).answers.at(0);
    if (scripted) {
      // Compared in full because the scripted body is empty; a prefix match would also accept
      // stray text after the colon.
      EXPECT_EQ(err_of(answer_line), error);
    } else {
      EXPECT_THAT(err_of(answer_line), StartsWith(error)) << email;
    }
  }
}

}  // namespace
}  // namespace solvaro::testing
