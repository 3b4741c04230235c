// The password sign-in through the program, against the loopback fakes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

// Signs in with a password through the program and checks three things: the answer to each
// request, the log lines picked out by a tag, and what reached the fake back end or the data
// directory. A test first sets the fixture's companies or roles, then sends its requests together
// in one run, login first, because the later ones read what login stored. The refusal texts are
// kept as constants because the answers must match them word for word.
constexpr std::string_view kNoCompany =
    "We couldn't match your email to a company. Check your connection and try again, or choose your company from "
    "the list.";
// Used when a company id was given but no usable company came of it; a blank id gets the message
// above instead.
constexpr std::string_view kUnknownCompany =
    "We don't recognise that company yet. Check the spelling, or ask us about setting up an account.";
// Comes bare when login turns down the role itself, and after "Authentication failed: " when the
// back end does.
constexpr std::string_view kNotSetUp =
    "This account isn't set up for Morvel Direct. Ask an administrator to add you, then sign in again.";

// The company id is passed exactly as given, blanks and capitals included, since several tests
// depend on that.
std::string login(std::string_view email, std::string_view password, std::string_view company) {
  return request("login", {{"email", email}, {"password", password}, {"companyId", company}});
}

// JSON arrays compare element by element, so the order here is part of what is expected.
const nlohmann::json kEveryType = {"solar",       "heat_pump",       "hybrid_heat_pump",
                                   "electric_storage_heater", "dmev", "ventilation",
                                   "loft_insulation", "ev_charger", "air_conditioning"};

TEST_F(SignInInvoke, CompaniesThatCannotSignInAreRefusedBeforeAnyRequest) {
  struct Case {
    std::string company;
    std::string_view error;
    std::vector<std::string> lines;
  };
  // A blank id fails before any lookup is logged. The others are looked up and logged as typed: "
  // acme" is not trimmed to match acme, and the last id carries a quote, a slash and a question
  // mark to show that it too is only looked up.
  for (const auto& [company, error, lines] : std::vector<Case>{
           {"   ", kNoCompany, {"🔐 [LOGIN] Step 1 FAILED: No company resolved from the email"}},
           {"sleepy", kUnknownCompany,
            {"🔐 [LOGIN] Step 1: Looking up company 'sleepy'...", "🔐 [LOGIN] Step 1 FAILED: Company not found"}},
           {" acme", kUnknownCompany,
            {"🔐 [LOGIN] Step 1: Looking up company ' acme'...", "🔐 [LOGIN] Step 1 FAILED: Company not found"}},
           {"a\"c/m?e", kUnknownCompany,
            {"🔐 [LOGIN] Step 1: Looking up company 'a\"c/m?e'...", "🔐 [LOGIN] Step 1 FAILED: Company not found"}},
       }) {
    auto ran = run_lines({login("ann@acme.test", "pw-ann", company)});
    EXPECT_EQ(err_of(ran.answers.at(0)), error) << company;
    // The full list of tagged lines is compared, so a line from any later step would fail the
    // case.
    EXPECT_EQ(ran.tagged("[LOGIN]"), lines) << company;
  }
  // The email and password are ones that do sign in at acme, so the company alone causes each
  // refusal, and nothing may have been sent by the end of all four.
  EXPECT_TRUE(cloud().requests().empty());
}

TEST_F(SignInInvoke, LoginInOtherLetterCaseKeepsTheRegistrysIdAndSaysEveryStep) {
  struct Case {
    std::string company;
    std::string email;
    std::string password;
    std::string tenant_id;
    std::string user_id;
    std::string via;
  };
  // One company for each kind of back end. Both ids are typed in a different case from the
  // registry's, as in "ACME" for acme.
  for (const auto& c : std::vector<Case>{{"ACME", "ann@acme.test", "pw-ann", "acme", "u1", "Firebase"},
                                         {"CloudCo", "bob@cloud.test", "pw-bob", "cloudco", "cf-u1", "Cloudflare"}}) {
    // All three requests share one run, and login must be first, as the other two ask for the
    // identity and the session it leaves behind.
    auto ran = run_lines({login(c.email, c.password, c.company), request("get_offline_identity", {}),
                          request("get_current_tenant", {})});
    const nlohmann::json session = ok_of(ran.answers.at(0));
    EXPECT_EQ(ok_of(ran.answers.at(2)), session) << "the held session is the one login answered";
    // The id takes the registry's spelling, while the slug below keeps what was typed: "ACME"
    // gives tenant_id acme and tenant_slug ACME.
    EXPECT_EQ(session["tenant_id"], c.tenant_id);
    EXPECT_EQ(session["tenant_slug"], c.company);
    EXPECT_EQ(session["user_id"], c.user_id);
    EXPECT_EQ(session["user_email"], c.email);
    EXPECT_EQ(session["user_role"], "engineer");
    EXPECT_EQ(session["licensed_types"], kEveryType);
    EXPECT_TRUE(session["access_token"].is_string());
    EXPECT_TRUE(session["refresh_token"].is_string());
    EXPECT_EQ(ok_of(ran.answers.at(1))["tenant_id"], c.tenant_id) << "the remembered identity too";

    const std::string masked = c.email.substr(0, 2) + "***" + c.email.substr(c.email.find('@'));
    // The second Step 4 line carries a reason in brackets that is not fixed here. It is taken from
    // the log so the list below can hold it, and its beginning is checked separately afterwards.
    const auto branding_line = ran.tagged("Step 4")[1];
    // The closing success line has no [LOGIN] tag, so it is gathered by its own text and added at
    // the end.
    auto logged = ran.tagged("[LOGIN]");
    for (const auto& line : ran.tagged("✅ Login")) logged.push_back(line);
    // The Step 3 text names Firebase for both companies; only the final line tells which back end
    // was used.
    EXPECT_EQ(logged,
              (std::vector<std::string>{
                  "🔐 [LOGIN] Step 1: Looking up company '" + c.company + "'...",
                  "🔐 [LOGIN] Step 1 DONE: Found company '" + companies[c.via == "Firebase" ? 0 : 1].name + "'",
                  "🔐 [LOGIN] Step 2: Getting backend provider...",
                  "🔐 [LOGIN] Step 2 DONE: Got backend provider",
                  "🔐 [LOGIN] Step 3: Authenticating with Firebase...",
                  "🔐 [LOGIN] Step 3 DONE: Authenticated as " + masked,
                  "🔐 [LOGIN] Step 4: Fetching branding...",
                  branding_line,
                  "🔐 [LOGIN] Step 4 COMPLETE",
                  "🔐 [LOGIN] Step 5: Building context...",
                  "🔐 [LOGIN] Step 5 DONE: Context built",
                  "🔐 [LOGIN] Step 6: Storing context...",
                  "🔐 [LOGIN] Step 6a: Tenant context stored",
                  "🔐 [LOGIN] Step 6 DONE: Backend set",
                  "🔐 [LOGIN] ===== ALL STEPS COMPLETE =====",
                  "✅ Login successful: " + masked + " (" + c.company + ") via " + c.via,
              }));
    // The branding fetch fails in both cases, yet login goes on to the end.
    EXPECT_THAT(branding_line, ::testing::StartsWith("🔐 [LOGIN] Step 4: Branding fetch failed ("));
  }
}

TEST_F(SignInInvoke, OnlyStaffRolesSignInAndARefusalStoresNothing) {
  struct Case {
    nlohmann::json role;  // null: the profile has none
    std::string answer;   // the session's role, or the refusal
  };
  // The Firebase back end itself refuses a profile without a role.
  const std::string refused_by_backend = "Authentication failed: " + std::string(kNotSetUp);
  // Two roles are renamed on the way in: owner becomes admin and contractor becomes subcontractor.
  // Matching is exact, so "Admin" is refused, as are an unknown role and an empty one.
  for (const auto& [role, answer] : std::vector<Case>{{"owner", "admin"},
                                                      {"contractor", "subcontractor"},
                                                      {"Admin", std::string(kNotSetUp)},
                                                      {"customer", std::string(kNotSetUp)},
                                                      {"", std::string(kNotSetUp)},
                                                      {nullptr, refused_by_backend}}) {
    // Clears what the previous case stored. Otherwise an identity saved by an accepted role would
    // still be there when a refused one is checked.
    std::filesystem::remove_all(data());
    set_role("u1", role);
    auto ran = run_lines({login("ann@acme.test", "pw-ann", "acme"), request("get_offline_identity", {})});
    // Searches for the text instead of comparing it, so that the refusal with the back end's
    // prefix takes this branch too.
    if (answer.find(kNotSetUp) != std::string::npos) {
      EXPECT_EQ(err_of(ran.answers.at(0)), answer) << role;
      EXPECT_EQ(ran.answers.at(1), R"({"ok":null})") << role;
      EXPECT_FALSE(std::filesystem::exists(data() / "offline_identity.json")) << role;
    } else {
      EXPECT_EQ(ok_of(ran.answers.at(0))["user_role"], answer) << role;
    }
  }
  // The refusal line names the role as the back end holds it.
  set_role("u1", "Admin");
  EXPECT_EQ(run_lines({login("ann@acme.test", "pw-ann", "acme")}).tagged("REFUSED"),
            std::vector<std::string>{"🔐 [LOGIN] REFUSED: role 'Admin' has no surface in this app"});
}

TEST_F(SignInInvoke, WithoutBackendBrandingLoginFallsBackToTheRegistrysColours) {
  // Only two fields are set, so that the answer shows which values are taken from the registry and
  // which are filled in.
  companies[0].branding = TenantBrandingConfig{.primary_color = "#123456", .favicon_url = "https://acme.test/f.ico"};
  auto with_settings = ok_of(run_lines({login("ann@acme.test", "pw-ann", "acme")}).answers.at(0));
  // The primary colour is the registry's and the other two are defaults. The favicon stays null
  // although the registry has one, so just the colours are carried over.
  EXPECT_EQ(with_settings["branding"], (nlohmann::json{{"company_name", "Acme Heating"},
                                                       {"primary_color", "#123456"},
                                                       {"secondary_color", "#7C3AED"},
                                                       {"accent_color", "#10B981"},
                                                       {"logo_url", nullptr},
                                                       {"favicon_url", nullptr},
                                                       {"custom_css", nullptr}}));
  // With no branding entry at all, the company name is still answered and the primary colour falls
  // back to a default.
  companies[0].branding.reset();
  auto without = ok_of(run_lines({login("ann@acme.test", "pw-ann", "acme")}).answers.at(0));
  EXPECT_EQ(without["branding"]["company_name"], "Acme Heating");
  EXPECT_EQ(without["branding"]["primary_color"], "#22c55e");
}

}  // namespace
}  // namespace solvaro::testing
