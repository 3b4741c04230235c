// Quitting while the services hold a code sign-in, a Google token exchange
// and a directory lookup: every client the commands make holds the
// program's quit, so each call ends with the cancellation and the program
// winds down at once instead of waiting out the calls' own time-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../app_state_folder.hpp"
#include "../backend/transported_cloud.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/dispatcher.hpp"
#include "solvaro/app/headless.hpp"

namespace solvaro::app {
namespace {

using namespace std::chrono_literals;

class QuitCallsTest : public testing::AppStateFolder {
 protected:
  void SetUp() override {
    AppStateFolder::SetUp();
    OAuthTenantConfig oauth;
    oauth.google_desktop_client_id = "desk-1";
    auto registry = state_->registry->write();
    ASSERT_TRUE(registry);
    (*registry)->registry.tenants.push_back(
        {.id = "t1",
         .name = "T1",
         .backend_provider = BackendType::Firebase,
         .backend_config = FirebaseConfig{.api_key = "key-1", .project_id = "acme-prod"},
         .oauth = oauth});
  }

  // Waits until a request on each route has reached the fakes.
  bool all_arrived(const std::vector<fakes::Route>& routes) {
    for (const auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms)) {
      const auto requests = transported_.cloud.requests();
      if (std::ranges::all_of(routes, [&](const fakes::Route& route) {
            return std::ranges::any_of(
                requests, [&](const fakes::LoggedRequest& r) { return r.host == route.host && r.path == route.path; });
          })) {
        return true;
      }
    }
    return false;
  }

  test_support::TransportedCloud transported_;
  HeadlessHandle handle_;
};

TEST_F(QuitCallsTest, HeldSignInTokenExchangeAndDirectoryLookupEndAtOnce) {
  const std::vector<fakes::Route> held{
      {"identitytoolkit.googleapis.com", "/v1/accounts:signInWithCustomToken", "POST"},
      {"oauth2.googleapis.com", "/token", "POST"},
      {"admin.solvaroapp.example", "/api/solvaro/directory", "POST"},
  };
  for (const fakes::Route& route : held) transported_.cloud.push_fault(route, fakes::Fault::wait(10min));
  **(*state_).pending_oauth->lock() = auth::PendingOAuth{.code_verifier = "verifier",
                                                          .state = "s1",
                                                          .redirect_uri = "http://127.0.0.1:1/oauth/callback",
                                                          .company_id = "t1",
                                                          .started_at = state_->clock->now().seconds};

  std::optional<Dispatcher> dispatcher;
  dispatcher.emplace(command_table(), &*state_, handle_);
  const std::map<std::string, std::string> calls{
      {"complete_code_signin", R"({"customToken":"ct","companyId":"t1"})"},
      {"complete_google_oauth", R"({"code":"c1","receivedState":"s1","companyId":"t1"})"},
      {"directory_lookup", R"({"email":"ann@acme.test"})"},
  };
  std::map<std::string, std::promise<command::Outcome>> answers;
  for (const auto& [name, args] : calls) {
    dispatcher->invoke(name, args, [&answer = answers[name]](command::Outcome o) { answer.set_value(std::move(o)); });
  }
  ASSERT_TRUE(all_arrived(held));

  const auto quitting = std::chrono::steady_clock::now();
  dispatcher->quit();
  dispatcher.reset();  // waits for every call in flight to answer
  const auto took = std::chrono::steady_clock::now() - quitting;
  RecordProperty("quit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, 2s);  // the calls' own time-outs are 10 to 30 s

  const std::map<std::string, std::string> failures{
      {"complete_code_signin", "the request was cancelled"},
      {"complete_google_oauth", "the request was cancelled"},
      // A lookup the quit cut off answers as any unreachable directory does.
      {"directory_lookup", "Could not reach the sign-in directory. Check your connection and try again."},
  };
  for (auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    auto answered = answer.get_future();
    ASSERT_EQ(answered.wait_for(0s), std::future_status::ready);
    const command::Outcome outcome = answered.get();
    ASSERT_FALSE(outcome) << *outcome;
    EXPECT_NE(outcome.error().find(failures.at(name)), std::string::npos) << outcome.error();
  }
}

}  // namespace
}  // namespace solvaro::app
