// The desktop Google sign-in from start to session: the authorisation
// address fetched from the Google fake, its redirect followed to the real
// loopback listener, the code exchanged with the OAuth and identity fakes,
// the profile read from the Firestore fake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <sstream>

#include "../../backend/transported_cloud.hpp"
#include "core/base/time.hpp"
#include "core/net/client_factory.hpp"
#include "core/tests/error_of.hpp"
#include "core/tests/temp_dir.hpp"
#include "fake_cloud.hpp"
#include "listener_fixture.hpp"
#include "solvaro/auth/finish_sign_in.hpp"
#include "solvaro/auth/oauth/google_oauth_client.hpp"
#include "solvaro/auth/oauth/google_signin_completion.hpp"
#include "solvaro/auth/oauth/google_signin_start.hpp"
#include "solvaro/auth/token_signin.hpp"

namespace solvaro::auth {
namespace {

using core::testing::error_of;

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives the sign-in through its two entry points, start_google_oauth and complete_google_oauth,
// with a fake cloud behind them and a clock that the tests move by hand. A start leaves one
// pending exchange in a shared slot and opens a listener; browse() plays the browser and returns
// what the page was told; complete() hands that code and state back. The tests then look at the
// session, the slot, the log and the requests that reached the fake. Completion needs a preceding
// start, because a finished or failed exchange empties the slot.
constexpr std::int64_t kNow = 1'741'341'600;
constexpr std::string_view kTokenHost = "oauth2.googleapis.com";
constexpr std::string_view kIdentityHost = "identitytoolkit.googleapis.com";

// Time stands still unless a test writes `seconds`, so expiry can be checked to the second without
// sleeping. The value is atomic because completions may read it from several threads at once.
class SteppedClock final : public core::Clock {
 public:
  [[nodiscard]] core::Timestamp now() const override { return {seconds.load(), 0}; }
  std::atomic<std::int64_t> seconds{kNow};
};

// The key holds a space and an ampersand so that a missing escape would show in the request's
// query. Key and project must match the ones SetUp adds to the fake.
TenantEntry firebase_company(std::string id, std::optional<OAuthTenantConfig> oauth) {
  return {.id = std::move(id),
          .name = "Acme Heating",
          .backend_provider = BackendType::Firebase,
          .backend_config = FirebaseConfig{.api_key = "key 1&x", .project_id = "acme-prod"},
          .oauth = std::move(oauth)};
}

// Both client ids are set, so a test that sees desk-1 in a request also shows that the desktop id
// is preferred over web-1.
OAuthTenantConfig desktop_client(std::optional<std::string> secret = std::nullopt) {
  OAuthTenantConfig oauth;
  oauth.google_client_id = "web-1";
  oauth.google_desktop_client_id = "desk-1";
  oauth.google_desktop_client_secret = std::move(secret);
  return oauth;
}

class GoogleSignInTest : public ::testing::Test {
 protected:
  // One fake cloud serves the whole suite, so whatever a test changes in it lasts until the next
  // SetUp clears it.
  static void SetUpTestSuite() { net_ = new test_support::TransportedCloud(); }
  static void TearDownTestSuite() { delete net_; }

  // Also called by hand inside a test, so it has to work on a world already in use: projects and
  // codes are emptied and the clients replaced before anything is added. It leaves the session,
  // the pending slot and the clock alone, since those are members built anew for each test.
  void SetUp() override {
    cloud().with_world([](fakes::World& w) {
      w.projects.clear();
      w.codes.clear();
      w.oauth_clients = {{"desk-1", {"desk-1", std::nullopt}}, {"web-1", {"web-1", std::nullopt}}};
      w.google_user = fakes::GoogleUser{"g-1", "ann@acme.test"};
    });
    cloud().add_project("acme-prod", "key 1&x");
    // The account shares its email address with the Google user g-1, and a finished sign-in is
    // expected to carry the id u1, not g-1.
    cloud().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test"});
    set_role("engineer");
    // Empties the request log after the seeding, so that counts and "nothing was sent" checks
    // start from zero.
    cloud().clear_requests();
    use_companies({firebase_company("acme", desktop_client())});
  }

  static fakes::FakeCloud& cloud() { return net_->cloud; }
  // No role deletes the whole profile document, while a role replaces it with one that has no
  // other field. The project must already exist, because at() throws for an unknown key.
  static void set_role(std::optional<std::string> role) {
    cloud().with_world([&](fakes::World& w) {
      auto& documents = w.projects.at("acme-prod").documents;
      if (!role) {
        documents.erase("users/u1");
        return;
      }
      documents["users/u1"] = {{{"role", {{"stringValue", *role}}}}, w.now_rfc3339(), w.now_rfc3339()};
    });
  }
  // Puts a new slot in place of the old one, so the next start or completion sees exactly these
  // companies. A pending exchange is not touched, as it lives in google_.
  void use_companies(std::vector<TenantEntry> companies) {
    state_.registry = std::make_shared<RegistrySlot>(
        TenantRegistryStore{.registry = {.version = "1.3", .tenants = std::move(companies)}});
  }
  // Returns copies, so the result does not change when later requests are logged.
  static std::vector<fakes::LoggedRequest> sent_to(std::string_view host) {
    std::vector<fakes::LoggedRequest> kept;
    for (auto& each : cloud().requests()) {
      if (each.host == host) kept.push_back(each);
    }
    return kept;
  }
  // Sets up a canned reply for one host and path, and has to run before the request it is meant
  // for.
  static void answer(std::string_view host, std::string_view path, int status, std::string body,
                     std::string type = "application/json") {
    cloud().push_fault({std::string(host), std::string(path), ""},
                       {.kind = fakes::Fault::Kind::Reply, .reply = fakes::FakeReply::text(status, std::move(body), type)});
  }

  // The default "ACME" differs in case from the registered "acme", so each plain start also relies
  // on the lookup ignoring case. A refusal is recorded as a test failure and yields an empty
  // OAuthStart, so tests that expect a refusal call start_google_oauth themselves.
  OAuthStart start(std::string company = "ACME") {
    auto started = start_google_oauth(state_, google_, {.company_id = std::move(company)});
    EXPECT_TRUE(started) << started.error().message;
    return started ? *started : OAuthStart{};
  }
  // Returns the content by value, so a test can compare it without holding the slot's lock.
  std::optional<PendingOAuth> pending() { return **google_.pending->lock(); }
  std::optional<AuthSession> held() { return **state_.session->read(); }

  // The browser: opens the address, follows Google's redirect to the
  // listener, and the page receives the event.
  nlohmann::json browse(const OAuthStart& start) {
    // The redirect has to come back as a plain 302 for the code below to read its Location, so
    // this client must not follow it by itself.
    auto http = core::net::ClientFactory().make().value();
    auto consent = http.send({.url = start.auth_url});
    EXPECT_TRUE(consent && consent->status == 302) << (consent ? consent->body : consent.error().message);
    const std::string location = consent ? std::string(consent->header("Location").value_or("")) : "";
    EXPECT_TRUE(location.starts_with(start.redirect_uri + "?")) << location;
    const std::string port_and_path = location.substr(std::string_view("http://127.0.0.1:").size());
    const auto port = static_cast<std::uint16_t>(std::stoi(port_and_path));
    const std::string target = port_and_path.substr(port_and_path.find('/'));
    const std::string page =
        testing::round_trip(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page;
    // Waits for the event, up to the log's default of 20 seconds, because the waiter reports from
    // its own thread and may do so after the page has been answered.
    const testing::Event told = events_.next();
    EXPECT_EQ(told.name, "oauth-callback");
    // A missing event has an empty payload, which would make the parser throw; as an empty object
    // it gives callers empty strings instead.
    return nlohmann::json::parse(told.payload.empty() ? "{}" : told.payload);
  }

  core::Result<OAuthCompletion> complete(std::string code, std::string state, std::string company = "ACME") {
    return complete_google_oauth(state_, google_,
                                 {.code = std::move(code), .received_state = std::move(state), .company_id = std::move(company)});
  }
  // The same company name goes to both halves, because an exchange can be completed only for the
  // company that started it.
  core::Result<OAuthCompletion> sign_in(std::string company = "ACME") {
    const auto told = browse(start(company));
    return complete(told.value("code", ""), told.value("state", ""), company);
  }

  // Declaration order matters from here on: the initialiser of state_ uses folder_, clock_, out_
  // and err_, and that of google_ uses events_. Destruction runs the other way, so google_ goes
  // before the event log it reports to.
  core::testing::TempDir folder_;
  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::ostringstream out_;
  std::ostringstream err_;
  SignInState state_{.app_data_dir = folder_.path,
                     .session = std::make_shared<SessionSlot>(),
                     .offline_identity = std::make_shared<IdentitySlot>(),
                     .backend = std::make_shared<BackendSlot>(),
                     .clock = clock_,
                     .out = &out_,
                     .err = &err_};
  testing::EventLog events_;
  GoogleSignIn google_{.pending = std::make_shared<PendingOAuthSlot>(),
                       .events = events_.relay(),
                       .times = {.deadline = 60s}};
  // Owned by the suite rather than by a test: created in SetUpTestSuite and deleted in
  // TearDownTestSuite.
  static inline test_support::TransportedCloud* net_ = nullptr;
};

TEST_F(GoogleSignInTest, SignsInWithTheRegistrysCompanyAndTheIdentityServicesTokens) {
  for (const std::optional<std::string>& secret : {std::optional<std::string>(), std::optional<std::string>("s3cret/+")}) {
    // The framework has already run this once; the repeat clears the first round's request log,
    // without which the second round would count two token requests instead of one.
    SetUp();
    // The fake's client and the registry entry below must carry the same secret, or none, for the
    // exchange to go through.
    cloud().with_world([&](fakes::World& w) { w.oauth_clients["desk-1"].secret = secret; });
    use_companies({firebase_company("acme", desktop_client(secret))});
    err_.str("");
    auto done = sign_in("ACME");
    ASSERT_TRUE(done) << done.error().message << "\n" << err_.str();

    const AuthSession& session = done->context;
    EXPECT_EQ(session.tenant_id, "acme");
    // The slug keeps the name as it was typed, while the tenant id above comes from the registry.
    EXPECT_EQ(session.tenant_slug, "ACME");
    EXPECT_EQ(session.user_id, "u1");
    EXPECT_EQ(session.user_email, "ann@acme.test");
    EXPECT_EQ(session.user_role, UserRole::engineer);
    EXPECT_EQ(session.licensed_types.size(), 9u);
    // Counted from the stepped clock, not the system's: 1741341600 + 3600 = 1741345200.
    EXPECT_EQ(session.token_expires_at, kNow + 3600);
    EXPECT_TRUE(session.refresh_token.has_value());
    // The session must hold the identity service's token, so the fake is asked to verify it as its
    // own. Google's ID token travels beside the session and is checked separately below.
    EXPECT_TRUE(cloud().with_world([&](fakes::World& w) { return w.verify_id_token(std::string(session.access_token.reveal())).has_value(); }));
    EXPECT_TRUE(
        cloud().with_world([&](fakes::World& w) { return w.verify_google_id_token(std::string(done->google_id_token.reveal())).has_value(); }));
    EXPECT_EQ(held()->access_token, session.access_token);
    EXPECT_EQ(pending(), std::nullopt);

    // The form in its order, the secret last and only when configured.
    const auto token_requests = sent_to(kTokenHost);
    ASSERT_EQ(token_requests.size(), 1u);
    if (secret) {
      EXPECT_TRUE(token_requests[0].body.ends_with("&client_secret=s3cret%2F%2B")) << token_requests[0].body;
    } else {
      EXPECT_THAT(token_requests[0].body, Not(HasSubstr("secret")));
    }
    EXPECT_TRUE(token_requests[0].body.starts_with("client_id=desk-1&code="));
    const std::string log = err_.str() + out_.str();
    // These lines also prove that the log was captured; without them the checks for absent secrets
    // would pass on an empty log.
    EXPECT_THAT(log, HasSubstr("[oauth] complete_google_oauth: received callback for ACME\n"));
    EXPECT_THAT(log, HasSubstr("[oauth] users/{uid}.role = engineer\n"));
    EXPECT_THAT(log, HasSubstr("✅ Google Sign-In successful: "));
    // A form body has the syntax of a query string, so the fake's query reader can decode the code
    // and the verifier as they were before escaping.
    fakes::FakeRequest form;
    form.query = token_requests[0].body;
    EXPECT_THAT(log, Not(HasSubstr(form.param("code").value()))) << "the code is a secret";
    EXPECT_THAT(log, Not(HasSubstr(form.param("code_verifier").value())));
    EXPECT_THAT(log, Not(HasSubstr(std::string(session.access_token.reveal()))));
  }
}

TEST_F(GoogleSignInTest, StartAnswersTheAddressOfNineParametersAndKeepsOneExchange) {
  const OAuthStart first = start("ACME");
  const OAuthStart started = start("acme");
  const auto kept = pending();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->state, started.state) << "the later start replaces the earlier";
  EXPECT_EQ(kept->redirect_uri, started.redirect_uri);
  EXPECT_EQ(kept->company_id, "acme");
  EXPECT_EQ(kept->started_at, kNow);
  EXPECT_NE(first.redirect_uri, started.redirect_uri) << "each start has its own listener";

  ASSERT_TRUE(started.redirect_uri.starts_with("http://127.0.0.1:")) << started.redirect_uri;
  const std::string port = started.redirect_uri.substr(17, started.redirect_uri.find('/', 17) - 17);
  EXPECT_EQ(started.redirect_uri, "http://127.0.0.1:" + port + "/oauth/callback");
  // Comparing the whole address pins the order of the parameters and their escaping, such as %20
  // rather than a plus between the scopes.
  EXPECT_EQ(started.auth_url, "https://accounts.google.com/o/oauth2/v2/auth?client_id=desk-1"
                              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A" + port + "%2Foauth%2Fcallback"
                              "&response_type=code&scope=email%20profile%20openid&code_challenge=" +
                                  kept->code_challenge + "&code_challenge_method=S256&state=" + started.state +
                                  "&access_type=offline&prompt=consent");
  for (const std::string& text : {kept->code_verifier, kept->code_challenge, started.state}) {
    EXPECT_EQ(text.find_first_of("=+/"), std::string::npos) << text;
  }
  // Unpadded base64url turns 32 bytes into 43 characters, which is the size of every SHA-256
  // challenge. The 22 characters of the state correspond to 16 bytes.
  EXPECT_EQ(kept->code_verifier.size(), 43u);
  EXPECT_EQ(kept->code_challenge.size(), 43u);
  EXPECT_EQ(started.state.size(), 22u);
  EXPECT_EQ(pkce_challenge(kept->code_verifier), kept->code_challenge);
  // The challenge as a second implementation computes it.
  FILE* openssl = ::popen(("printf %s '" + kept->code_verifier +
                           "' | openssl dgst -sha256 -binary | basenc --base64url | tr -d '=\n'").c_str(), "r");
  ASSERT_NE(openssl, nullptr);
  char buffer[128] = {};
  const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, openssl);
  ::pclose(openssl);
  // The pipeline's tr has removed the padding and the line break, so the two texts can be compared
  // as they are.
  EXPECT_EQ(std::string(buffer, got), kept->code_challenge);
  EXPECT_TRUE(cloud().requests().empty()) << "the start sends nothing";
}

// The page once listened twice and sent the one browser return's code to
// the token endpoint twice, a reuse Google answers by revoking the tokens.
TEST_F(GoogleSignInTest, ASecondStartStopsTheFirstAndOneReturnExchangesItsCodeOnce) {
  const OAuthStart first = start();
  const OAuthStart second = start();
  const auto first_port = static_cast<std::uint16_t>(std::stoi(first.redirect_uri.substr(17)));
  // round_trip gives "<refused>" only when connecting fails, so the old port must be closed by the
  // time the second start returns.
  EXPECT_EQ(testing::round_trip(first_port,
                                "GET /oauth/callback?code=c&state=" + first.state + " HTTP/1.1\r\n\r\n"),
            "<refused>")
      << "the first sign-in's listener is gone";

  const auto told = browse(second);
  const std::string code = told.value("code", ""), state = told.value("state", "");
  // Both completions at once, as two sets of the page's listeners sent them.
  auto one = std::async(std::launch::async, [&] { return complete(code, state); });
  auto other = std::async(std::launch::async, [&] { return complete(code, state); });
  const auto a = one.get(), b = other.get();
  // Exactly one completion may win, whichever thread is first. For the other to find no session,
  // the exchange has to leave the slot before the token request goes out, not after the reply.
  EXPECT_NE(a.has_value(), b.has_value());
  EXPECT_EQ(error_of(a ? b : a), "No active OAuth session");
  EXPECT_EQ(sent_to(kTokenHost).size(), 1u);
  // browse() already took the second sign-in's event, so anything arriving in this time would be a
  // surplus one.
  EXPECT_EQ(events_.next(300ms), testing::Event{}) << "no event of the stopped sign-in";
}

// The fixed pair is the worked example of the PKCE standard, RFC 7636. Two generated verifiers
// must differ, which a constant or a reseeded generator would fail.
TEST(Pkce, ChallengeOfTheKnownVerifier) {
  EXPECT_EQ(pkce_challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const auto a = generate_pkce();
  const auto b = generate_pkce();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->code_verifier, b->code_verifier);
}

TEST_F(GoogleSignInTest, StartRefusesCompaniesWithoutGoogleSignIn) {
  OAuthTenantConfig web_only;
  web_only.google_client_id = "web-1";
  OAuthTenantConfig secret_only;
  secret_only.google_desktop_client_secret = "s";
  TenantEntry sleepy = firebase_company("sleepy", desktop_client());
  // An inactive company gets the same answer as one that does not exist, although its Google
  // settings are complete.
  sleepy.active = false;
  use_companies({firebase_company("web", web_only), firebase_company("secret", secret_only),
                 firebase_company("none", std::nullopt), sleepy,
                 {.id = "cloudco",
                  .name = "Cloud Co",
                  .backend_provider = BackendType::Cloudflare,
                  .backend_config = CloudflareConfig{.api_base_url = "https://api.acme.test", .source_site = "cloudco"},
                  .oauth = desktop_client()}});
  struct Case {
    std::string company;
    std::string error;
  };
  // Messages repeat the name as typed, with its capitals and its trailing space. The company
  // cloudco has a full desktop client, so only its backend can be the reason for the refusal.
  for (const auto& [company, error] : std::initializer_list<Case>{
           {"Sleepy", "Unknown company: Sleepy"},
           {"nobody ", "Unknown company: nobody "},
           {"cloudco", "Firebase not configured for this company"},
           {"secret", "Google Sign-In not configured for this company"},
           {"none", "Google Sign-In not configured for this company"},
       }) {
    auto started = start_google_oauth(state_, google_, {.company_id = company});
    EXPECT_EQ(started ? "started" : started.error().message, error) << company;
  }
  EXPECT_EQ(pending(), std::nullopt);
  // A web client id alone is enough: with no desktop id the start falls back to it. A secret
  // without any id, as in the table above, is not.
  EXPECT_THAT(start("WEB").auth_url, HasSubstr("?client_id=web-1&"));
}

// Walks one fixture through the refusals in turn. What matters for each is whether the exchange
// survives: an unknown company leaves it in place, while a wrong state, another company, expiry
// and a failed exchange all use it up.
TEST_F(GoogleSignInTest, CompletionRefusesWhatItCannotTrustAndKeepsOrDropsTheExchange) {
  constexpr std::string_view kNoSession = "No active OAuth session";
  constexpr std::string_view kCsrf = "Invalid OAuth state - possible CSRF attack";
  use_companies({firebase_company("acme", desktop_client()), firebase_company("beta", desktop_client())});

  EXPECT_EQ(error_of(complete("c", "s")), kNoSession);
  // The receipt is logged before the slot is looked at, so even a completion with nothing pending
  // leaves this line.
  EXPECT_EQ(err_.str(), "[oauth] complete_google_oauth: received callback for ACME\n");

  OAuthStart started = start();
  EXPECT_EQ(error_of(complete("c", "")), kCsrf);
  // The right state comes too late here, since the empty one before it has already cost the
  // exchange. Guessing again therefore needs a new start.
  EXPECT_EQ(error_of(complete("c", started.state)), kNoSession) << "a wrong state drops the exchange";

  started = start();
  EXPECT_EQ(error_of(complete("c", started.state, "unknown")), "Unknown company: unknown");
  EXPECT_TRUE(pending()) << "nothing was sent: the exchange stays";
  // The state is correct and beta is a valid company, yet the answer is the same as for a wrong
  // state, because the exchange was started for acme.
  EXPECT_EQ(error_of(complete("c", started.state, "beta")), kCsrf) << "bound to its company";
  EXPECT_EQ(pending(), std::nullopt);

  started = start();
  // One second more than five minutes. The clock is set back afterwards so that later starts begin
  // at kNow again.
  clock_->seconds += 301;
  EXPECT_EQ(error_of(complete("c", started.state)), kNoSession) << "expired";
  EXPECT_EQ(pending(), std::nullopt);
  clock_->seconds = kNow;
  // None of the refusals so far got as far as a request; each was decided locally.
  EXPECT_TRUE(cloud().requests().empty());

  started = start();
  const std::string refusal = R"({"error": "invalid_grant", "error_description": "Bad Request"})";
  answer(kTokenHost, "/token", 400, refusal);
  // Two prefixes are stacked in front of the server's body, which is passed on unchanged.
  EXPECT_EQ(error_of(complete("c", started.state)), "OAuth token exchange failed: Token exchange failed: " + refusal);
  EXPECT_EQ(pending(), std::nullopt) << "the code is spent: a failed exchange is not tried again";
  EXPECT_EQ(error_of(complete("c", started.state)), kNoSession);
  EXPECT_THAT(err_.str(), HasSubstr("[oauth] token exchange FAILED: Token exchange failed: "));

  started = start();
  // A success status with every field but id_token, which is enough to make decoding fail.
  answer(kTokenHost, "/token", 200, R"({"access_token":"a","expires_in":1,"token_type":"Bearer","scope":"s"})");
  EXPECT_EQ(error_of(complete("c", started.state)), "OAuth token exchange failed: error decoding response body");
  EXPECT_TRUE(sent_to(kIdentityHost).empty()) << "no identity request without an ID token";
  EXPECT_FALSE(held().has_value());
}

TEST_F(GoogleSignInTest, HostileRepliesEndInTheExchangeTexts) {
  // Complete enough to pass the first step, so that rows for the identity host reach the second
  // one.
  const std::string good_token = R"({"access_token":"a","expires_in":1,"token_type":"B","scope":"s","id_token":"x"})";
  struct Case {
    std::string_view host;
    std::string path;
    int status;
    std::string body;
    std::string error;
  };
  const std::string decoding = "OAuth token exchange failed: error decoding response body";
  // Besides plain HTML, the rows try repeated keys, 5000 nested arrays, text after a complete
  // object and a body of over three million bytes whose needed fields come first. In the last row
  // the bytes FF and FE are not UTF-8, and each becomes one U+FFFD (EF BF BD) in the message.
  for (const auto& [host, path, status, body, error] : std::vector<Case>{
           {kTokenHost, "/token", 200, "<html><body>Sign in</body></html>", decoding},
           {kTokenHost, "/token", 200, R"({"access_token":"a","access_token":"b","expires_in":1})", decoding},
           {kTokenHost, "/token", 200, std::string(5000, '[') + std::string(5000, ']'), decoding},
           {kTokenHost, "/token", 200, good_token + " {}", decoding},
           {kTokenHost, "/token", 502, "<html>Bad gateway</html>",
            "OAuth token exchange failed: Token exchange failed: <html>Bad gateway</html>"},
           {kIdentityHost, "/v1/accounts:signInWithIdp", 200, R"({"idToken":"i","idToken":"j"})", decoding},
           {kIdentityHost, "/v1/accounts:signInWithIdp", 200,
            R"({"idToken":"i","refreshToken":"r","expiresIn":"1","localId":"l","providerId":"p","pad":")" +
                std::string(3'000'000, 'x') + "\"}",
            decoding},
           {kIdentityHost, "/v1/accounts:signInWithIdp", 400, "\xFF\xFEnot text",
            "OAuth token exchange failed: Firebase token exchange failed: \xEF\xBF\xBD\xEF\xBF\xBDnot text"},
       }) {
    // Each row needs its own start, because the failure in the row before it has spent the
    // exchange.
    const OAuthStart started = start();
    if (host == kIdentityHost) answer(kTokenHost, "/token", 200, good_token);
    answer(host, path, status, body);
    auto done = complete("c", started.state);
    // Only the first 80 bytes label a failure, since one of the bodies is megabytes long.
    EXPECT_EQ(done ? "signed in" : done.error().message, error) << body.substr(0, 80);
  }
}

TEST_F(GoogleSignInTest, AProfileRefusalAfterAGoodExchangeLeavesNothingPending) {
  // Deleting the profile leaves both token steps working, so the refusal can come only from the
  // profile check, and it must come before a session is stored.
  set_role(std::nullopt);
  auto done = sign_in();
  EXPECT_EQ(done ? "signed in" : done.error().message, kNotSetUp);
  EXPECT_EQ(pending(), std::nullopt);
  EXPECT_FALSE(held().has_value());
  EXPECT_THAT(err_.str(), HasSubstr("[oauth] REFUSED: no profile for "));

  set_role("customer");
  done = sign_in();
  // The user sees the same text as for a missing profile; only the log tells the two cases apart.
  EXPECT_EQ(done ? "signed in" : done.error().message, kNotSetUp);
  EXPECT_THAT(err_.str(), HasSubstr("[oauth] REFUSED: role 'customer' has no surface in this app\n"));
}

TEST_F(GoogleSignInTest, TheIdentitySignInSendsTheGoogleTokenEncodedInsideItsBody) {
  auto client = GoogleOAuthClient::create({.client_id = "desk-1", .api_key = "key 1&x", .project_id = "acme-prod"},
                                          core::net::ClientFactory());
  ASSERT_TRUE(client);
  // Calls the client directly, with no start or slot. The fake refuses this made-up token, but the
  // request is still logged, and its exact bytes are what the test is after.
  auto refused = client->sign_in_with_google(core::Secret("a+b/c.d_e-f"));
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error().message, ::testing::StartsWith("Firebase token exchange failed: {"));
  const auto sent = sent_to(kIdentityHost);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/v1/accounts:signInWithIdp");
  EXPECT_EQ(sent[0].query, "key=key%201%26x");
  // The token sits in a form inside a JSON string, so it needs form escaping first: "+" becomes
  // %2B and "/" becomes %2F, while ".", "_" and "-" stay. An unescaped plus would be read as a
  // space.
  EXPECT_EQ(sent[0].body, R"({"postBody":"id_token=a%2Bb%2Fc.d_e-f&providerId=google.com","requestUri":"http://localhost",)"
                          R"("returnIdpCredential":true,"returnSecureToken":true})");
}

TEST(TokenLifetime, ReadsASignedDecimalOrFallsBackToAnHour) {
  struct Case {
    std::string_view text;
    std::int64_t seconds;
  };
  // One sign is allowed and the rest must be ASCII digits, with no spaces around them. The largest
  // 64-bit value is kept, and 12345678901234567890, which exceeds it, falls back to 3600 instead
  // of wrapping. Negative and zero lifetimes are returned as they are, so a caller can receive an
  // expiry that has already passed.
  for (const auto& [text, seconds] : std::initializer_list<Case>{
           {"3600", 3600}, {"+90", 90}, {"-5", -5}, {"0", 0}, {"9223372036854775807", 9223372036854775807},
           {"", 3600}, {"1a", 3600}, {"12345678901234567890", 3600}, {"+", 3600}, {"-", 3600},
           {" 60", 3600}, {"60 ", 3600}, {"+-5", 3600}, {"1.5", 3600}, {"٣", 3600},
       }) {
    EXPECT_EQ(token_lifetime(text), seconds) << text;
  }
}

}  // namespace
}  // namespace solvaro::auth
