// The sign-in roads' log lines that carry text from outside (a reply body, a
// company's name or id from the directory): a line break in it is written
// escaped, so it can never start a line of its own that passes for ours.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../backend/transported_cloud.hpp"
#include "core/base/time.hpp"
#include "core/tests/temp_dir.hpp"
#include "fake_cloud.hpp"
#include "oauth/listener_fixture.hpp"
#include "solvaro/auth/login.hpp"
#include "solvaro/auth/oauth/google_signin_completion.hpp"
#include "solvaro/auth/oauth/google_signin_start.hpp"
#include "solvaro/directory/directory_lookup.hpp"

namespace solvaro::auth {
namespace {

using namespace std::chrono_literals;

// The fixed clocks of the sign-in state and of the directory lookup both stand at this second, so
// no result depends on the day the test runs.
constexpr std::int64_t kNow = 1'741'341'600;
constexpr const char* kCloudflareHost = "api.acme.test";

// Breaks the line and starts one that looks like ours.
std::string forged(std::string_view prefix) { return "busy\r\n" + std::string(prefix) + " forged"; }
// What the log must show for forged(): CR and LF become the four characters \r\n spelled out, and
// the rest is unchanged. The two strings have to be edited together, or the comparisons fail for
// the wrong reason.
std::string escaped(std::string_view prefix) { return "busy\\r\\n" + std::string(prefix) + " forged"; }

// Splits at LF alone, so a lone CR stays inside its line; that is why the test looks for '\r'
// separately. Empty text gives no lines, and a last line without a break still counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The project id and key must match the project that SetUp adds to the fake, and desk-1 the OAuth
// client it registers there.
TenantEntry firebase_company() {
  OAuthTenantConfig oauth;
  oauth.google_client_id = "web-1";
  oauth.google_desktop_client_id = "desk-1";
  return {.id = "acme",
          .name = "Acme Heating",
          .backend_provider = BackendType::Firebase,
          .backend_config = FirebaseConfig{.api_key = "key-1", .project_id = "acme-prod"},
          .oauth = std::move(oauth)};
}

// The name is a parameter so that a case can put a forged line into the registry itself. The
// address points at the same host as the fake's Cloudflare tenant.
TenantEntry cloudflare_company(std::string name = "Beta Heating") {
  return {.id = "beta",
          .name = std::move(name),
          .backend_provider = BackendType::Cloudflare,
          .backend_config = CloudflareConfig{.api_base_url = std::string("https://") + kCloudflareHost,
                                             .source_site = "beta",
                                             .intake_hmac_secret = "s"}};
}

class OutsideTextLines : public ::testing::Test {
 protected:
  // One set of fakes serves the whole suite; SetUp puts the parts of its world that the cases rely
  // on back in place.
  static void SetUpTestSuite() { net_ = new test_support::TransportedCloud(); }
  static void TearDownTestSuite() { delete net_; }

  void SetUp() override {
    // This runs again before every case of the table, so it assigns or clears instead of adding to
    // what is there. The projects are cleared here, before add_project below puts acme-prod back.
    cloud().with_world([](fakes::World& w) {
      w.projects.clear();
      w.oauth_clients = {{"desk-1", {"desk-1", std::nullopt}}};
      w.google_user = fakes::GoogleUser{"g-1", "ann@acme.test"};
      fakes::CloudflareTenant tenant{.host = kCloudflareHost};
      tenant.users["ann@beta.test"] = fakes::CloudflareUser{"cf-u1", "pw", "engineer"};
      w.cloudflare[tenant.host] = tenant;
    });
    cloud().add_project("acme-prod", "key-1");
    cloud().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    use_companies({firebase_company(), cloudflare_company()});
  }

  static fakes::FakeCloud& cloud() { return net_->cloud; }
  // Queues a reply that the fake gives in place of its own, which is how text of the test's
  // choosing reaches the client as if the service had written it.
  static void answer(std::string host, std::string path, int status, std::string body) {
    cloud().push_fault({std::move(host), std::move(path), ""}, fakes::Fault::status(status, std::move(body)));
  }
  // Swaps in a whole new registry slot. The directory lookup takes its registry from the same
  // state, so it sees the same companies.
  void use_companies(std::vector<TenantEntry> companies) {
    state_.registry = std::make_shared<RegistrySlot>(
        TenantRegistryStore{.registry = {.version = "1.3", .tenants = std::move(companies)}});
  }

  // The address and password are ones the fake knows, so the refusal comes from the queued answer
  // and not from a wrong password.
  void log_in(std::string email, std::string company) {
    EXPECT_FALSE(login(state_, {.email = std::move(email), .password = "pw", .company_id = std::move(company)}));
  }
  // The start has to come first: it issues the state value that the completion must hand back, and
  // both share the pending slot in google_. The exchange then meets the queued refusal.
  void exchange_google_code() {
    auto started = start_google_oauth(state_, google_, {.company_id = "acme"});
    ASSERT_TRUE(started) << started.error().message;
    EXPECT_FALSE(complete_google_oauth(state_, google_, {.code = "c", .received_state = started->state, .company_id = "acme"}));
  }
  void look_up_directory(nlohmann::json companies) {
    cloud().with_world([&](fakes::World& w) { w.directory["ann@lan.test"] = std::move(companies); });
    DirectoryLookupState lookup{.app_data_dir = folder_.path,
                                .registry = state_.registry,
                                .clock = std::make_shared<core::FixedClock>(core::Timestamp{kNow, 0}),
                                .out = &out_,
                                .err = &err_};
    // With no company left the lookup fails; the skip line is written first.
    EXPECT_FALSE(directory_lookup(lookup, {"ann@lan.test"}));
  }

  // Members are initialised in this order, and state_ takes the folder's path and the addresses of
  // both streams. Keep these three above it, and events_ above google_.
  core::testing::TempDir folder_;
  std::ostringstream out_;
  std::ostringstream err_;
  SignInState state_{.app_data_dir = folder_.path,
                     .session = std::make_shared<SessionSlot>(),
                     .offline_identity = std::make_shared<IdentitySlot>(),
                     .backend = std::make_shared<BackendSlot>(),
                     .clock = std::make_shared<core::FixedClock>(core::Timestamp{kNow, 0}),
                     .out = &out_,
                     .err = &err_};
  testing::EventLog events_;
  GoogleSignIn google_{.pending = std::make_shared<PendingOAuthSlot>(),
                       .events = events_.relay(),
                       .times = {.deadline = 60s}};
  static inline test_support::TransportedCloud* net_ = nullptr;
};

// Each case provokes one log line from outside text, then checks that the expected line stands
// there whole and that no piece of it broke away.
TEST_F(OutsideTextLines, EachLineCarriesTheTextEscapedOnOneLine) {
  struct Case {
    std::string road;
    std::function<void()> provoke;
    bool on_err;       // else standard output
    std::string line;  // the whole line, as written
  };
  const std::string login = "🔐 [LOGIN]";
  const std::vector<Case> cases{
      {"Google's token exchange refused",
       [this] {
         // The body is plain text, not JSON, and the log carries it whole: "busy", the spelled-out
         // break, then "[oauth] forged".
         answer("oauth2.googleapis.com", "/token", 400, forged("[oauth]"));
         exchange_google_code();
       },
       true, "[oauth] token exchange FAILED: Token exchange failed: " + escaped("[oauth]")},
      {"the registry's company name",
       [&] {
         // The forged text follows "Beta" directly, so the line reads 'Betabusy\r\n... with the
         // break spelled out. The queued refusal comes after this line and gives log_in the
         // failure it expects.
         use_companies({cloudflare_company("Beta" + forged(login))});
         answer(kCloudflareHost, "/api/auth/login", 200, R"({"ok":false})");
         log_in("ann@beta.test", "beta");
       },
       false, login + " Step 1 DONE: Found company 'Beta" + escaped(login) + "'"},
      {"the identity service's refusal",
       [&] {
         // dump() writes the break as a JSON escape, and parsing the reply turns it back into a
         // real CR LF. The escaping seen in the log is therefore the log's own, not left over from
         // JSON.
         answer("identitytoolkit.googleapis.com", "/v1/accounts:signInWithPassword", 400,
                nlohmann::json{{"error", {{"message", forged(login)}}}}.dump());
         log_in("ann@acme.test", "acme");
       },
       false, login + " Step 3 FAILED: Auth error: " + escaped(login)},
      {"the company service's refusal",
       [&] {
         // Here the status is 200 and the refusal is in the body, unlike the identity service's
         // 400 above; both must end in the same log line.
         answer(kCloudflareHost, "/api/auth/login", 200, nlohmann::json{{"ok", false}, {"error", forged(login)}}.dump());
         log_in("ann@beta.test", "beta");
       },
       false, login + " Step 3 FAILED: Auth error: " + escaped(login)},
      {"a directory company that cannot be registered",
       [this] {
         // The IP address gets the company refused, and the skip line then names it by its id,
         // which is where the forged text sits.
         look_up_directory({{{"id", forged("[directory]")},
                               {"name", "Lan"},
                               {"backend_type", "cloudflare"},
                               {"backend_config", {{"api_base_url", "https://10.0.0.1"}, {"source_site", "lan"}}}}});
       },
       true,
       "[directory] skipping " + escaped("[directory]") +
           ": backend address refused: the host is an IP address, not a name"},
  };
  for (const Case& c : cases) {
    // Undoes what the case before left behind, such as the registry with the forged company name.
    SetUp();
    // Two of the cases expect the very same Step 3 line, so without emptying the streams the later
    // one could pass on the earlier one's output.
    out_.str("");
    err_.str("");
    c.provoke();
    const std::string written = (c.on_err ? err_ : out_).str();
    const std::vector<std::string> lines = lines_of(written);
    EXPECT_NE(std::ranges::find(lines, c.line), lines.end()) << c.road << ":\n" << written;
    EXPECT_EQ(written.find('\r'), std::string::npos) << c.road;
    // The forgery stays inside the line it came in.
    for (const std::string& line : lines) {
      // A raw break would leave a line such as "[oauth] forged" without the "busy" before it.
      // Asking for the escaped break in the same line catches that, even when the expected line is
      // also present.
      if (line.find("forged") != std::string::npos) {
        EXPECT_NE(line.find("busy\\r\\n"), std::string::npos) << c.road << ": " << line;
      }
    }
  }
}

}  // namespace
}  // namespace solvaro::auth
