// Quitting with cloud work in flight: a photo upload and an AI call the fakes
// hold, behind a drain of the queue. The program winds down at once, the
// queued photo stays queued as it was, and the next start uploads it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "../backend/transported_cloud.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/dispatcher.hpp"
#include "solvaro/app/headless.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "sync_engine_fixture.hpp"

namespace solvaro::testing {
namespace {

using namespace std::chrono_literals;

// The project and key must match what SetUp registers with the fake, and the host of
// evidence_api_base is the one the test's fault and arrived() look for.
const FirebaseConfig kConfig{.api_key = "key-1", .project_id = "acme-prod", .evidence_api_base = "https://evidence.acme.test"};

class QuitTest : public SyncEngineTest {
 protected:
  void SetUp() override {
    SyncEngineTest::SetUp();
    fake().add_project("acme-prod", "key-1");
    fake().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    fake().with_world([](fakes::World& w) { w.gemini_reply = {{"candidates", nlohmann::json::array()}}; });
    auto registry = state_->registry->write();
    ASSERT_TRUE(registry);
    (*registry)->registry.tenants.push_back({.id = "t1", .name = "T1", .backend_config = kConfig});
  }
  // The provider in the slot points to throttle_, a member of this class, while state_ belongs to
  // a base and lives longer. Clearing the slot first keeps the provider from outliving what it
  // points to.
  void TearDown() override {
    ASSERT_TRUE(clear_backend(*state_));
    SyncEngineTest::TearDown();
  }

  // A start of the program: its dispatcher, and the company's provider
  // built with its quit, as signing in builds it.
  app::Dispatcher& start() {
    // The dispatcher comes first because the provider's HTTP clients are built from its quit
    // token. A second start needs a new pair, as the old token has already been told to quit.
    dispatcher_.emplace(app::command_table(), &*state_, handle_);
    auto provider = backend::firebase::new_firebase_provider(kConfig, library_.clock, {}, {.throttle = &throttle_},
                                                             core::net::ClientFactory(dispatcher_->quit_token()));
    EXPECT_TRUE(provider) << provider.error().message;
    // Signing in also makes the scripted provider the back end, so set_backend has to follow it to
    // put the real one in place. The token is issued by the fake, for the user added in SetUp.
    sign_in_as("t1", 3600, std::nullopt, fake().id_token("acme-prod", "u1"));
    EXPECT_TRUE(set_backend(*state_, "t1", std::shared_ptr<BackendProvider>(*std::move(provider))));
    return *dispatcher_;
  }

  // Polls the fake's request list every 10 ms and gives up with false after 30 s, so a request
  // that never comes fails the test instead of hanging it.
  bool arrived(std::string_view host, std::string_view method) {
    for (const auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms)) {
      for (const auto& r : fake().requests()) {
        if (r.host == host && r.method == method) return true;
      }
    }
    return false;
  }

  fakes::FakeCloud& fake() { return transported_.cloud; }

  test_support::TransportedCloud transported_;
  backend::firebase::UploadUrlsThrottle throttle_;
  app::HeadlessHandle handle_;
  // Declared last and so destroyed first, while the handle it was given still exists.
  std::optional<app::Dispatcher> dispatcher_;
};

TEST_F(QuitTest, HeldUploadAndAiCallEndAtOnceAndTheNextStartFinishesTheWork) {
  photo();
  const auto queued = queue();
  ASSERT_EQ(queued.size(), 1u);
  // Ten minutes is far beyond the 10 s bound below, so the calls can only end in time by being cut
  // off.
  fake().push_fault({"storage.googleapis.com", "", "PUT"}, fakes::Fault::wait(10min));
  fake().push_fault({"evidence.acme.test", "/api/solvaro/gemini", ""}, fakes::Fault::wait(10min));

  app::Dispatcher& running = start();
  std::promise<command::Outcome> ai_answer, push_answer;
  running.invoke("test_gemini_api", "{}", [&](command::Outcome o) { ai_answer.set_value(std::move(o)); });
  running.invoke("sync_to_cloud", "{}", [&](command::Outcome o) { push_answer.set_value(std::move(o)); });
  // Both requests must have reached the fake before quitting; otherwise there might be nothing in
  // flight to cut off.
  ASSERT_TRUE(arrived("storage.googleapis.com", "PUT"));
  ASSERT_TRUE(arrived("evidence.acme.test", "POST"));

  const auto quitting = std::chrono::steady_clock::now();
  running.quit();
  // Destroying the dispatcher is part of the time measured, since quit() alone may return before
  // the workers are done.
  dispatcher_.reset();
  const auto took = std::chrono::steady_clock::now() - quitting;
  RecordProperty("quit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, 10s);  // the goal is 2 s; the bound leaves room for a loaded machine
  // A wait of zero requires the answer to be there already. The callbacks refer to promises local
  // to this test, so none may be left to run later.
  ASSERT_EQ(ai_answer.get_future().wait_for(0s), std::future_status::ready);
  const auto pushed = push_answer.get_future();
  ASSERT_EQ(pushed.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(queue(), queued) << "the cut-off upload is neither dropped nor counted as a failed attempt";

  // Forgets the first run's requests before the program starts again.
  fake().clear_requests();
  app::Dispatcher& again = start();
  const auto finished = app::invoke_and_wait(again, "sync_to_cloud", "{}");
  ASSERT_TRUE(finished) << finished.error();
  EXPECT_NE(finished->find(R"("uploaded":1)"), std::string::npos) << *finished;
  // Ends the second run before the queue and the media table are read.
  dispatcher_.reset();
  EXPECT_EQ(queue(), std::vector<std::string>{});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files WHERE uploaded_at IS NOT NULL"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace solvaro::testing
