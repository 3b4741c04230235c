// Long work (synchronisation, uploads, photo analysis) runs on a few threads
// of its own, apart from the worker pool the page's commands run on, so a
// command never queues behind it. A command body takes the executor as a
// service, posts the work and answers at once; the work tells what it did by
// events or by what it writes.
//
// The rule for work posted here: never hold the database lock across a
// network exchange. Read what the exchange needs under the lock, let the lock
// go, talk to the network, then take the lock again to write the outcome, so
// a command waiting for the database never waits on a slow server.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace solvaro::command {

class BackgroundExecutor {
 public:
  static constexpr std::size_t kThreads = 2;

  explicit BackgroundExecutor(std::size_t threads = kThreads);
  // Waits for the work posted to finish.
  ~BackgroundExecutor();
  BackgroundExecutor(const BackgroundExecutor&) = delete;
  BackgroundExecutor& operator=(const BackgroundExecutor&) = delete;

  // Runs `work` on one of the threads, after the work posted before it has
  // started. Work that throws is logged and goes no further.
  void post(std::function<void()> work);
  // Waits for the work posted so far and what it posts in turn; nothing may
  // be posted afterwards.
  void join();

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace solvaro::command
