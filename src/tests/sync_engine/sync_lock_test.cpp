#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>

#include "sync_engine_fixture.hpp"
#include "solvaro/app/dispatcher.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"
#include "solvaro/sync_engine/sync_lock.hpp"

namespace solvaro::testing {
namespace {

using ::testing::ElementsAre;

TEST(SyncLock, WaitersAreServedInTheOrderTheyCame) {
  std::vector<std::function<void()>> posted;
  sync::SyncLock lock([&](std::function<void()> work) { posted.push_back(std::move(work)); });
  std::vector<std::string> ran;
  lock.acquire([&] { ran.push_back("A"); });
  for (std::string name : {"B", "C", "D"}) lock.acquire([&ran, name] { ran.push_back(name); });
  EXPECT_THAT(ran, ElementsAre("A"));  // the others left their continuations and went
  for (int i = 0; i < 3; ++i) {
    lock.release();
    ASSERT_EQ(posted.size(), 1u);
    auto next = std::move(posted.front());
    posted.clear();
    lock.acquire([&] { ran.push_back("late"); });  // a newcomer queues behind the handed-over lock
    next();
  }
  EXPECT_THAT(ran, ElementsAre("A", "B", "C", "D"));
  lock.release();
  ASSERT_EQ(posted.size(), 1u);
  posted.front()();
  EXPECT_THAT(ran, ElementsAre("A", "B", "C", "D", "late"));
}

// A's upload waits on a latch while B and C ask.
class Coalescing : public SyncEngineTest {
 protected:
  void hold_first_upload() {
    provider_->on_upload = [this](const backend::VerifiedPhotoUpload& upload)
        -> backend::BackendResult<backend::VerifiedUploadOutcome> {
      if (uploads_++ == 0) {
        a_uploading_.count_down();
        a_release_.wait();
      }
      return backend::VerifiedUploadOutcome{.storage_path = upload.filename};
    };
  }
  std::latch a_uploading_{1};
  std::latch a_release_{1};
  std::atomic<int> uploads_{0};
};

TEST_F(Coalescing, ACallerThatWaitedGetsTheReportOfAPushThatBeganAfterItAsked) {
  photo();
  hold_first_upload();
  auto a = std::async(std::launch::async, [this] { return push(); });
  a_uploading_.wait();
  photo();  // for B to find
  auto b = push_later();
  auto c = push_later();
  EXPECT_EQ(b.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  a_release_.count_down();

  auto a_status = a.get();
  auto b_status = b.get();
  auto c_status = c.get();
  ASSERT_TRUE(a_status && b_status && c_status);
  EXPECT_EQ(a_status->uploaded, 1);
  EXPECT_EQ(b_status->uploaded, 1);
  EXPECT_EQ(*c_status, *b_status);
  EXPECT_EQ(uploads_, 2);  // two drains: A's and B's
  EXPECT_EQ(engine_->pushes->push_covered_through, 3u);
}

TEST_F(Coalescing, AReportIsNeverHandedToAnotherCompany) {
  photo();
  hold_first_upload();
  auto a = std::async(std::launch::async, [this] { return push(); });
  a_uploading_.wait();
  auto b = push_later();  // asked as t1
  sign_in_as("t2");
  photo();
  auto c = push_later();  // asked as t2
  a_release_.count_down();

  ASSERT_TRUE(a.get());
  // B finds t2 signed in when its turn comes: it pushes nothing for t1.
  auto b_status = b.get();
  ASSERT_TRUE(b_status);
  EXPECT_EQ(b_status->last_error,
            "Your session expired before sync could run. Sign in again and sync will retry.");
  auto c_status = c.get();
  ASSERT_TRUE(c_status);
  EXPECT_EQ(c_status->uploaded, 1);
  EXPECT_EQ(provider_->tenants, (std::vector<std::string>{"t1", "t2"}));
}

// Pushes waiting for the lock hold no worker: with more of them than
// workers, another command still answers.
TEST_F(Coalescing, WaitingPushesLeaveTheWorkersFree) {
  photo();
  hold_first_upload();
  app::HeadlessHandle handle;
  {
    app::Dispatcher dispatcher(app::command_table(), &*state_, handle, /*workers=*/2);
    // The dispatcher's own engine pushes through its own provider slot: ours.
    std::vector<std::future<command::Outcome>> pushes;
    for (int i = 0; i < 6; ++i) {
      auto answered = std::make_shared<std::promise<command::Outcome>>();
      pushes.push_back(answered->get_future());
      dispatcher.invoke("sync_to_cloud", "{}", [answered](command::Outcome o) { answered->set_value(std::move(o)); });
      if (i == 0) a_uploading_.wait();
    }
    std::promise<command::Outcome> quick;
    dispatcher.invoke("get_media_stats", "{}", [&quick](command::Outcome o) { quick.set_value(std::move(o)); });
    auto quick_answer = quick.get_future();
    const bool in_time = quick_answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    a_release_.count_down();
    ASSERT_TRUE(in_time) << "a command waited behind pushes waiting for the lock";
    EXPECT_TRUE(quick_answer.get());
    for (auto& answer : pushes) {
      auto outcome = answer.get();
      ASSERT_TRUE(outcome) << outcome.error();
      EXPECT_THAT(*outcome, ::testing::StartsWith(R"({"last_sync_at":)"));
    }
  }
  EXPECT_EQ(uploads_, 1);
}

}  // namespace
}  // namespace solvaro::testing
