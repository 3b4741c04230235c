// Who is signed in, signing out and the back-end information, on a real
// application state; providers talk to the loopback fakes.
#include "solvaro/auth/session_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../app_state_folder.hpp"
#include "../backend/transported_cloud.hpp"
#include "core/base/clock.hpp"
#include "solvaro/auth/backend_info_commands.hpp"
#include "solvaro/auth/company_commands.hpp"
#include "solvaro/backend/tenant_providers.hpp"

namespace solvaro::auth {
namespace {

namespace fs = std::filesystem;

// Sign-in time, token expiry and the age of the offline identity are all reckoned from this
// second.
constexpr std::int64_t kNow = 1'765'000'000;

class SessionCommands : public testing::AppStateFolder {
 protected:
  void SetUp() override {
    // The base class goes first, because state_ is used right below.
    AppStateFolder::SetUp();
    // Two companies are active and "sleepy" is not, which is where the tenant_count of 2 in the
    // tests below comes from.
    auto registry = state_->registry->write();
    (*registry)->registry.tenants = {
        {.id = "acme",
         .name = "Acme Heating",
         .backend_config = FirebaseConfig{.api_key = "key-1", .project_id = "acme-prod"}},
        {.id = "cloudco",
         .name = "Cloud Co",
         .backend_provider = BackendType::Cloudflare,
         .backend_config =
             CloudflareConfig{.api_base_url = "https://api.acme.test", .source_site = "cloudco"}},
        {.id = "sleepy",
         .name = "Sleepy",
         .backend_config = FirebaseConfig{.api_key = "k", .project_id = "sleepy"},
         .active = false},
    };
    // Made anew for each test, since one of them takes the fakes down halfway through.
    cloud_.emplace(std::vector<std::string>{});
    cloud_->cloud.add_project("acme-prod", "key-1");
  }

  // The providers' open connections go before the fakes that serve them.
  void TearDown() override {
    // Both states share the same slots, so a provider lives until both have let go. Left to the
    // destructors, cloud_ would go first, being declared last, and the providers would outlive
    // their fakes.
    sign_in_.reset();
    state_.reset();
  }

  // Built on first use from the slots of state_, then kept, so a change made through either is
  // seen through the other. The first call is not guarded against a second thread; make it before
  // starting one.
  SignInState& sign_in() {
    if (!sign_in_) {
      sign_in_.emplace(SignInState{.app_data_dir = state_->app_data_dir,
                                   .session = state_->session,
                                   .offline_identity = state_->offline_identity,
                                   .registry = state_->registry,
                                   .backend = state_->backend,
                                   .clock = std::make_shared<core::FixedClock>(core::Timestamp{kNow, 0}),
                                   .out = &out_});
    }
    return *sign_in_;
  }

  // Signed in to `company` as a sign-in leaves it: session, identity and its
  // file, the company's provider active (and cached).
  void sign_in_to(const std::string& company) {
    AuthSession session{.tenant_id = company,
                        .tenant_slug = company,
                        .user_id = "u1",
                        .user_email = "ann@acme.test",
                        .user_role = UserRole::engineer,
                        .branding = {.company_name = "Acme", .primary_color = "#010203"},
                        .access_token = core::Secret("at"),
                        .token_expires_at = kNow - 3600};  // expired: reported as held
    ASSERT_TRUE(store_session(sign_in(), session, {kNow, 0}));
    std::shared_ptr<BackendProvider> provider;
    {
      // The read handle ends with this block, so the registry is no longer held when the provider
      // is made active. Building the provider also puts it in the registry's cache, which
      // cached_providers() counts.
      auto registry = state_->registry->read();
      auto built = provider_for_tenant(**registry, company);
      ASSERT_TRUE(built) << built.error().message;
      provider = *built;
    }
    ASSERT_TRUE(set_backend(*state_->backend, company, provider));
  }

  // Gives the error message in place of the JSON, so a failure shows up in the comparison as
  // readable text.
  std::string backend_info() {
    auto info = get_backend_info(sign_in());
    return info ? core::json::to_text(*info) : info.error().message;
  }

  std::size_t cached_providers() {
    auto registry = state_->registry->read();
    return (*(*registry)->provider_cache->read())->size();
  }

  std::ostringstream out_;
  // Optional because it copies from state_, which is there only once SetUp has run.
  std::optional<SignInState> sign_in_;
  std::optional<test_support::TransportedCloud> cloud_;
};

TEST_F(SessionCommands, ReportTheSessionAsHeldAndTheIdentityOnlyWhileFresh) {
  // With nobody signed in, both calls succeed with an empty value; that is not an error.
  EXPECT_EQ(get_current_tenant(sign_in()).value(), std::nullopt);
  EXPECT_EQ(get_offline_identity(sign_in()).value(), std::nullopt);
  sign_in_to("acme");
  auto held = get_current_tenant(sign_in()).value();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->access_token.reveal(), "at");
  EXPECT_EQ(held->token_expires_at, kNow - 3600) << "no refresh here";

  struct Case {
    std::string signed_in_at;
    bool fresh;
  };
  // An identity is fresh for 14 days, 14 * 86'400 = 1'209'600 seconds, with the last second
  // included. A sign-in time up to 300 seconds ahead of the clock is accepted, 301 is not, and
  // text that is no time counts as stale.
  for (const auto& [signed_in_at, fresh] : std::vector<Case>{
           {core::format_rfc3339({kNow - 1'209'600, 0}), true},
           {core::format_rfc3339({kNow - 1'209'601, 0}), false},
           {core::format_rfc3339({kNow + 300, 0}), true},
           {core::format_rfc3339({kNow + 301, 0}), false},
           {"yesterday", false},
       }) {
    (*state_->offline_identity->write().value())->signed_in_at = signed_in_at;
    EXPECT_EQ(get_offline_identity(sign_in()).value().has_value(), fresh) << signed_in_at;
    // Reads the slot directly, past the freshness check: the command hides a stale identity but
    // does not erase it.
    EXPECT_TRUE((*state_->offline_identity->read().value()).has_value()) << "a stale identity stays held";
  }
}

TEST_F(SessionCommands, LogoutForgetsEverythingButTheProviderCache) {
  sign_in_to("acme");
  ASSERT_TRUE(fs::exists(dir_ / "offline_identity.json"));
  ASSERT_EQ(cached_providers(), 1u);

  // The second round signs out with nothing held and no file left; it must succeed and leave the
  // same state.
  for (int time = 0; time < 2; ++time) {
    ASSERT_TRUE(logout(sign_in())) << "time " << time;
    EXPECT_EQ(get_current_tenant(sign_in()).value(), std::nullopt);
    EXPECT_FALSE((*state_->offline_identity->read().value()).has_value());
    EXPECT_FALSE(fs::exists(dir_ / "offline_identity.json"));
    EXPECT_EQ(backend_info(), R"({"provider":"none","is_connected":false,"tenant_count":2})");
    EXPECT_EQ(get_tenant_branding(sign_in()).value(), default_branding());
  }
  // The provider built at sign-in stays cached after both sign-outs, although no back end is
  // active any more.
  EXPECT_EQ(cached_providers(), 1u);
  EXPECT_EQ(out_.str(), "👋 User logged out\n👋 User logged out\n");
  // The log covers everything since SetUp, so building the provider sent nothing either.
  EXPECT_TRUE(cloud_->cloud.requests().empty()) << "no provider operation, no sign-out request";
}

TEST_F(SessionCommands, AnIdentityFileThatCannotGoStopsLogoutAfterTheSession) {
  sign_in_to("acme");
  fs::remove(dir_ / "offline_identity.json");
  // A directory with something in it, under the file's name, makes a plain remove fail without
  // depending on file permissions.
  fs::create_directories(dir_ / "offline_identity.json" / "inside");

  auto failed = logout(sign_in());
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, "Failed to forget the offline sign-in: Directory not empty");
  // Shows the order inside logout: session and held identity are cleared before the file is
  // removed, and the back end only after it. The failure in between leaves the provider active and
  // the farewell line unwritten.
  EXPECT_EQ(get_current_tenant(sign_in()).value(), std::nullopt);
  EXPECT_FALSE((*state_->offline_identity->read().value()).has_value());
  EXPECT_EQ(get_backend_info(sign_in()).value().provider, "Firebase") << "the back end is still active";
  EXPECT_EQ(out_.str(), "");

  fs::remove_all(dir_ / "offline_identity.json");
  // Nobody is signed in by now and the path is gone, yet logout still goes through to the step it
  // missed, clearing the back end.
  ASSERT_TRUE(logout(sign_in())) << "a second sign-out finishes the job";
  EXPECT_EQ(get_backend_info(sign_in()).value().provider, "none");
}

TEST_F(SessionCommands, BackendInfoNamesTheActiveProviderAndItsHealth) {
  EXPECT_EQ(backend_info(), R"({"provider":"none","is_connected":false,"tenant_count":2})")
      << "the inactive one never counts";

  sign_in_to("acme");
  EXPECT_EQ(backend_info(), R"({"provider":"Firebase","is_connected":true,"tenant_count":2})");
  // No answer at all (the client tries a dropped connection once more).
  for (int drop = 0; drop < 2; ++drop)
    cloud_->cloud.push_fault({"firestore.googleapis.com", "", ""}, fakes::Fault::drop());
  // Only is_connected changes: the provider stays active and is still named when it cannot be
  // reached.
  EXPECT_EQ(backend_info(), R"({"provider":"Firebase","is_connected":false,"tenant_count":2})")
      << "a failure is no rejection";

  // A second sign-in without a sign-out replaces the active provider, and the report follows it.
  sign_in_to("cloudco");
  EXPECT_EQ(backend_info(), R"({"provider":"cloudflare","is_connected":true,"tenant_count":2})");
}

TEST_F(SessionCommands, ASlowHealthCheckHoldsUpNoSignOut) {
  sign_in_to("acme");
  std::promise<void> arrived;
  // The hook may run for more than one request, and a second set_value would throw, hence the
  // once_flag. It sits behind a shared_ptr because a once_flag cannot be copied, while a callable
  // stored in a std::function must be.
  cloud_->cloud.on_request(
      [&arrived, once = std::make_shared<std::once_flag>()](const fakes::LoggedRequest&) {
        std::call_once(*once, [&arrived] { arrived.set_value(); });
      });
  // Five seconds is far longer than logout should need, so a logout that waited for the check
  // would be noticed below.
  cloud_->cloud.push_fault({"firestore.googleapis.com", "", ""}, fakes::Fault::wait(std::chrono::seconds(5)));
  // launch::async forces a thread of its own; a deferred call would not start before get(), and
  // the wait below would never end. sign_in_to has already built the sign-in state, so the thread
  // merely reads it.
  auto info = std::async(std::launch::async, [this] { return get_backend_info(sign_in()); });
  arrived.get_future().wait();  // the health check is under way, held by the fake

  ASSERT_TRUE(logout(sign_in()));
  // A wait of zero seconds just polls: timeout means that the check is still running. Had logout
  // waited for it, the future would be ready here.
  EXPECT_EQ(info.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "logout finished while the health check was still held";
  EXPECT_EQ(get_backend_info(sign_in()).value().provider, "none");

  cloud_.reset();  // the fake goes away: the held check ends unanswered
  // The answer still names Firebase, because the check works on the provider it picked up before
  // the sign-out cleared the slot.
  EXPECT_EQ(core::json::to_text(info.get().value()),
            R"({"provider":"Firebase","is_connected":false,"tenant_count":2})")
      << "its own handle outlived the sign-out";
}

TEST_F(SessionCommands, FirebaseConfigFillsTheProjectDefaultsForAnyActiveCompany) {
  {
    // The block lets go of the write handle before the commands below read the registry.
    auto registry = state_->registry->write();
    (*registry)->registry.tenants.push_back(
        {.id = "Explicit",
         .name = "Explicit",
         .backend_config = FirebaseConfig{.api_key = "k2",
                                          .project_id = "p2",
                                          .auth_domain = "login.explicit.test",
                                          .storage_bucket = "",
                                          .evidence_api_base = "https://evidence.acme.test"}});
  }
  struct Case {
    std::string company;
    std::string answer;
  };
  // The id is matched without regard to case ("ACME" finds "acme") but is not trimmed, so " acme"
  // is unknown. An inactive company gets the same answer as an unknown one. Missing fields are
  // derived from the project id, as in acme-prod.firebaseapp.com, while a bucket given as empty
  // stays empty.
  const std::vector<Case> cases{
      {"ACME", R"({"apiKey":"key-1","authDomain":"acme-prod.firebaseapp.com","projectId":"acme-prod",)"
               R"("storageBucket":"acme-prod.firebasestorage.app"})"},
      {"explicit",
       R"({"apiKey":"k2","authDomain":"login.explicit.test","projectId":"p2","storageBucket":""})"},
      {"cloudco", "Firebase not configured for this company"},
      {"sleepy", "Unknown company: sleepy"},
      {" acme", "Unknown company:  acme"},
  };
  // Gathers JSON and error messages alike, so that the whole list can be compared before and after
  // the sign-in.
  auto answers = [&] {
    std::vector<std::string> got;
    for (const auto& c : cases) {
      auto config = get_firebase_config(sign_in(), {c.company});
      got.push_back(config ? core::json::to_text(*config) : config.error().message);
    }
    return got;
  };
  const auto before = answers();
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(before[i], cases[i].answer) << cases[i].company;
  // Signs in to the company without Firebase, the one most likely to disturb the answers if the
  // session were consulted.
  sign_in_to("cloudco");
  EXPECT_EQ(answers(), before) << "the session plays no part";
}

TEST_F(SessionCommands, BrandingIsTheSessionsOrTheProductsOwn) {
  EXPECT_EQ(core::json::to_text(get_tenant_branding(sign_in()).value()),
            R"({"company_name":"Solvaro","primary_color":"#22c55e","secondary_color":"#1f2937",)"
            R"("accent_color":"#f59e0b","logo_url":null,"favicon_url":null,"custom_css":null})");
  sign_in_to("acme");
  // The session's colour wins over the default #22c55e that was reported before the sign-in.
  EXPECT_EQ(get_tenant_branding(sign_in()).value().primary_color, "#010203");
}

}  // namespace
}  // namespace solvaro::auth
