// The lock that admits one push of the sync queue at a time, for every
// company. Waiters are served first come, first served, and a waiter holds no
// thread while it waits: it leaves a continuation that runs once the lock is
// handed to it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace solvaro::sync {

// Runs a continuation somewhere other than the caller's stack.
using Post = std::function<void(std::function<void()>)>;

class SyncLock {
 public:
  using Granted = std::function<void()>;

  // Where a waiter resumes once the lock is handed to it.
  explicit SyncLock(Post post) : post_(std::move(post)) {}
  SyncLock(const SyncLock&) = delete;
  SyncLock& operator=(const SyncLock&) = delete;

  // A free lock is taken and `granted` runs at once on this thread; a held
  // one queues `granted`, which later runs through the post with the lock
  // held. Whoever runs `granted` must call release() exactly once.
  void acquire(Granted granted);
  // Hands the lock to the oldest waiter, or frees it.
  void release();

 private:
  Post post_;
  std::mutex mutex_;
  bool held_ = false;
  std::deque<Granted> waiters_;
};

}  // namespace solvaro::sync
