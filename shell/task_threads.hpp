// Threads a plugin starts for its calls. Every one is owned and joined when
// the owner stops them (at the latest in the destructor), so none outlives
// what it uses; a finished thread is joined at the next start.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/base/result.hpp"

namespace shell {

class TaskThreads {
 public:
  using Work = std::function<void(std::stop_token)>;
  // Creates the thread; may throw std::system_error as std::jthread does.
  using Spawn = std::function<std::jthread(Work)>;

  static std::jthread spawn_thread(Work work) { return std::jthread(std::move(work)); }

  explicit TaskThreads(std::size_t max_running = 64, Spawn spawn = spawn_thread);
  ~TaskThreads();
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;

  // Runs `work` on a thread of its own. Fails with "could not start a thread:
  // …" when the system refuses one or `max_running` are still running, and
  // after `stop_and_join`.
  core::Result<void> start(Work work);

  // Asks every thread to stop (its stop token) and waits for each to end.
  void stop_and_join();

 private:
  struct Slot;
  void reap();  // under lock_

  std::size_t max_running_;
  Spawn spawn_;
  std::mutex lock_;
  std::list<Slot> slots_;
  bool stopped_ = false;
};

}  // namespace shell
