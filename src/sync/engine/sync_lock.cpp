#include "solvaro/sync_engine/sync_lock.hpp"

#include <utility>

namespace solvaro::sync {

void SyncLock::acquire(Granted granted) {
  {
    std::lock_guard hold(mutex_);
    if (held_) {
      waiters_.push_back(std::move(granted));
      return;
    }
    held_ = true;
  }
  granted();
}

void SyncLock::release() {
  Granted next;
  {
    std::lock_guard hold(mutex_);
    if (waiters_.empty()) {
      held_ = false;
      return;
    }
    // Handed over while still held, so no newcomer slips in between.
    next = std::move(waiters_.front());
    waiters_.pop_front();
  }
  post_(std::move(next));
}

}  // namespace solvaro::sync
