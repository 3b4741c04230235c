/*
 * Runs each task on its own thread, held in a slot with a flag that the thread sets when its task
 * is over. A start drops the flagged slots, then counts the rest against the limit. Stopping
 * closes the door to new starts under the lock and joins outside it.
 */
#include "shell/task_threads.hpp"

#include <atomic>
#include <memory>
#include <system_error>

#include "core/base/log.hpp"

namespace shell {

struct TaskThreads::Slot {
  // Shared with the thread, which holds its own reference to the flag.
  std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
  std::jthread thread;
};

TaskThreads::TaskThreads(std::size_t max_running, Spawn spawn)
    : max_running_(max_running), spawn_(std::move(spawn)) {}

TaskThreads::~TaskThreads() {
  stop_and_join();
}

void TaskThreads::reap() {
  slots_.remove_if([](Slot& slot) { return slot.done->load(); });  // ~jthread joins an ended thread at once
}

core::Result<void> TaskThreads::start(Work work) {
  std::lock_guard guard(lock_);
  if (stopped_) return core::fail("could not start a thread: shutting down");
  // Must precede the count, or finished tasks would still take up places.
  reap();
  if (slots_.size() >= max_running_) return core::fail("could not start a thread: too many running");
  Slot& slot = slots_.emplace_back();
  try {
    slot.thread = spawn_([done = slot.done, work = std::move(work)](std::stop_token stop) {
      // Nothing may unwind out of a thread: that would end the program.
      try {
        work(stop);
      } catch (const std::exception& e) {
        core::logger("shell::threads")->error("a task failed: {}", core::log_text(e.what()));
      } catch (...) {
        core::logger("shell::threads")->error("a task failed");
      }
      done->store(true);
    });
  } catch (const std::system_error& e) {
    slots_.pop_back();
    return core::fail(std::string("could not start a thread: ") + e.what());
  }
  return {};
}

void TaskThreads::stop_and_join() {
  std::list<Slot> running;
  {
    std::lock_guard guard(lock_);
    stopped_ = true;
    running.swap(slots_);
  }
  // Ask all of them first, so they wind down together rather than one after another.
  for (Slot& slot : running) slot.thread.request_stop();
  running.clear();  // joins each
}

}  // namespace shell
