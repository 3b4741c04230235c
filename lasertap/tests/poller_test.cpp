/*
 * Checks how status values reach a callback, using a bridge that fails each request so no laser is
 * needed. The fake bridge counts requests and answers with a message the test can change, and the
 * recorder keeps what the poller emits. The publish and refresh tests call the poller directly and
 * read the records at once; the thread tests let it run by itself and wait with a time limit. Both
 * helpers lock because the test thread reads what the poll thread writes.
 */
#include "lasertap/poller.hpp"

#include "thread_probe.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lasertap {
namespace {

using namespace std::chrono_literals;

// A bridge whose every request fails with a message the test can change.
class FailingBridge final : public LaserBridge {
 public:
  core::Result<std::string> request(std::string_view, std::string_view) override {
    std::lock_guard guard(lock_);
    ++calls_;
    return core::fail(message_);
  }
  void set_message(std::string message) {
    std::lock_guard guard(lock_);
    message_ = std::move(message);
  }
  int calls() {
    std::lock_guard guard(lock_);
    return calls_;
  }

 private:
  std::mutex lock_;
  std::string message_ = "link lost";
  int calls_ = 0;
};

struct Recorder {
  std::mutex lock;
  std::vector<DistoStatus> seen;
  StatusEmitter emitter() {
    // The callback holds a bare pointer to this recorder, so the recorder must outlive every call;
    // the tests declare it before the poller.
    return [this](const DistoStatus& s) {
      std::lock_guard guard(lock);
      seen.push_back(s);
    };
  }
  std::vector<DistoStatus> snapshot() {
    std::lock_guard guard(lock);
    return seen;
  }
};

TEST(DesktopStatus, IsUnavailableWithTheReasonOnly) {
  DistoStatus s = desktop_status();
  EXPECT_EQ(s.state, "unavailable");
  EXPECT_EQ(s.reason, "The Bluetooth laser works on iPhone, iPad and Mac for now.");
  EXPECT_FALSE(s.name || s.battery_percent || s.can_trigger || s.orientation);
}

TEST(UnavailableBridge, RefusesEveryRequest) {
  UnavailableBridge bridge;
  auto answer = bridge.request("status", "{}");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().message, "no laser backend on this platform");
}

TEST(PublishStatus, EmitsOnlyChanges) {
  Recorder recorder;
  Poller poller(std::make_shared<FailingBridge>(), recorder.emitter());
  DistoStatus ready{.state = "ready", .battery_percent = 80};
  poller.publish_status(ready);
  poller.publish_status(ready);
  DistoStatus lower = ready;
  lower.battery_percent = 79;
  poller.publish_status(lower);
  // A status is compared with the last one sent, not with all sent before, so 80, 80, 79, 80 gives
  // three records.
  poller.publish_status(ready);
  EXPECT_EQ(recorder.snapshot(), (std::vector<DistoStatus>{ready, lower, ready}));
}

TEST(RefreshStatus, PublishesTheBridgeFailureOnce) {
  Recorder recorder;
  auto bridge = std::make_shared<FailingBridge>();
  Poller poller(bridge, recorder.emitter());
  poller.refresh_status();
  poller.refresh_status();
  bridge->set_message("battery flat");
  poller.refresh_status();
  // Three failures give two records, as the second repeats "link lost" and is dropped. No wait is
  // needed because refresh_status publishes before it returns.
  EXPECT_EQ(recorder.snapshot(),
            (std::vector<DistoStatus>{stopped_answering("link lost"), stopped_answering("battery flat")}));
  EXPECT_EQ(recorder.snapshot()[0].reason, "The laser stopped answering: link lost");
}

TEST(PollerThread, PollsUntilStoppedAndPublishesChangesOnly) {
  Recorder recorder;
  auto bridge = std::make_shared<FailingBridge>();
  Poller poller(bridge, recorder.emitter());
  // Pollers of earlier tests end within a pause of their stop.
  ASSERT_TRUE(eventually([] { return threads_named("disto-poll") == 0; }));

  poller.start_poller();
  poller.start_poller();  // a second start spawns nothing
  ASSERT_TRUE(eventually([&] { return bridge->calls() >= 3; }));
  EXPECT_EQ(threads_named("disto-poll"), 1);
  // At least three requests have failed alike by now, yet one status came out.
  EXPECT_EQ(recorder.snapshot().size(), 1u);

  bridge->set_message("out of range");
  ASSERT_TRUE(eventually([&] { return recorder.snapshot().size() == 2; }));

  poller.stop_poller();
  EXPECT_FALSE(poller.running());
  EXPECT_TRUE(eventually([] { return threads_named("disto-poll") == 0; }));
  // Counted once the thread is gone; two pauses give a surviving loop time to ask again and change
  // the number.
  int calls = bridge->calls();
  std::this_thread::sleep_for(2 * Poller::kPause);
  EXPECT_EQ(bridge->calls(), calls);
  EXPECT_EQ(recorder.snapshot().back(), stopped_answering("out of range"));
}

TEST(PollerThread, OutlivesThePollerObjectSafely) {
  auto bridge = std::make_shared<FailingBridge>();
  {
    // The callback captures nothing, so a late call could not reach a destroyed local. The thread
    // may still be in its pause when the poller goes, hence the wait after the block.
    Poller poller(bridge, [](const DistoStatus&) {});
    poller.start_poller();
    ASSERT_TRUE(eventually([&] { return bridge->calls() >= 1; }));
    poller.stop_poller();
  }
  EXPECT_TRUE(eventually([] { return threads_named("disto-poll") == 0; }));
}

}  // namespace
}  // namespace lasertap
