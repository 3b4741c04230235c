// A wait that a stop request ends early: the pauses of long work (retry
// back-offs, request spacing) must not hold up the program's quit.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace core {

// Waits `duration`, or until `stop` is requested; true when the whole wait passed.
inline bool wait_unless_stopped(std::chrono::nanoseconds duration, const std::stop_token& stop) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  woken.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace core
