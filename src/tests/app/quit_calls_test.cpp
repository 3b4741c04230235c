// Quitting while the services hold a code sign-in, a Google token exchange,
// a directory lookup and a storage listing: every client the commands make holds the
// program's quit, so each call ends with the cancellation and the program
// winds down at once instead of waiting out the calls' own time-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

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

// The storage explorer finds its key where a developer's shell names it.
class ExplorerKey {
 public:
  ExplorerKey(fakes::FakeCloud& cloud, const std::filesystem::path& file) {
    const fakes::ServiceAccount account = cloud.add_service_account("explorer@dev-proj.iam.gserviceaccount.com");
    std::ofstream(file) << nlohmann::json{{"type", "service_account"},
                                          {"client_email", account.email},
                                          {"private_key", account.private_key_pem},
                                          {"token_uri", "https://oauth2.googleapis.com/token"}}
                               .dump();
    setenv("GOOGLE_APPLICATION_CREDENTIALS", file.c_str(), 1);
  }
  ~ExplorerKey() { unsetenv("GOOGLE_APPLICATION_CREDENTIALS"); }
  ExplorerKey(const ExplorerKey&) = delete;
  ExplorerKey& operator=(const ExplorerKey&) = delete;
};

TEST_F(QuitCallsTest, HeldSignInTokenExchangeDirectoryLookupAndStorageListingEndAtOnce) {
  const ExplorerKey key(transported_.cloud, transported_.folder.path / "explorer-key.json");
  // The listing is sent first: its own token request must not meet the exchange held below.
  const fakes::Route listing{"storage.googleapis.com", "/storage/v1/b", "GET"};
  transported_.cloud.push_fault(listing, fakes::Fault::wait(10min));
  std::optional<Dispatcher> dispatcher;
  dispatcher.emplace(command_table(), &*state_, handle_);
  std::map<std::string, std::promise<command::Outcome>> answers;
  dispatcher->invoke("gcs_list_buckets", R"({"projectId":"dev-proj"})",
                     [&answer = answers["gcs_list_buckets"]](command::Outcome o) { answer.set_value(std::move(o)); });
  ASSERT_TRUE(all_arrived({listing}));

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

  const std::map<std::string, std::string> calls{
      {"complete_code_signin", R"({"customToken":"ct","companyId":"t1"})"},
      {"complete_google_oauth", R"({"code":"c1","receivedState":"s1","companyId":"t1"})"},
      {"directory_lookup", R"({"email":"ann@acme.test"})"},
  };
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
      // The explorer answers its failures inside the list.
      {"gcs_list_buckets", "the request was cancelled"},
  };
  for (auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    auto answered = answer.get_future();
    ASSERT_EQ(answered.wait_for(0s), std::future_status::ready);
    const command::Outcome outcome = answered.get();
    const std::string said = outcome ? *outcome : outcome.error();
    EXPECT_EQ(static_cast<bool>(outcome), name == "gcs_list_buckets") << said;
    EXPECT_NE(said.find(failures.at(name)), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace solvaro::app
