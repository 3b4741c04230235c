// The plugin's shared state: the last status sent on "disto://state" and the
// status poller thread "disto-poll".
//
// Poller states: stopped (running false, no thread) -> running (start_poller
// found it false and spawned the thread) -> stopping (stop_poller cleared it;
// the thread finishes its refresh and pause) -> stopped (the thread saw the
// flag and ended). The Poller owns the thread: destroying it stops the thread
// at once (its pause is cut short) and waits for it.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "lasertap/bridge.hpp"
#include "lasertap/status.hpp"

namespace lasertap {

// Sends one status to every listener of "disto://state"; its failures are ignored.
using StatusEmitter = std::function<void(const DistoStatus&)>;

class Poller {
 public:
  // Between two refreshes of the poller thread.
  static constexpr std::chrono::milliseconds kPause{150};

  Poller(std::shared_ptr<LaserBridge> bridge, StatusEmitter emit);

  // Emits `status` unless it equals the last one emitted, then remembers it.
  // Concurrent publishers emit one at a time, in the order they lock.
  void publish_status(const DistoStatus& status);

  // Asks the bridge for the current status on this thread; a failure is
  // published as "unavailable" with the bridge's message.
  void refresh_status();

  // Starts the poller thread unless one is running; a failed spawn leaves it stopped.
  void start_poller();
  // The thread ends at its next check, after its current refresh and pause.
  void stop_poller();

  [[nodiscard]] bool running() const;

 private:
  struct Shared;
  // `from_poller`: drop the status once the poller is stopped, so a refresh
  // that was under way never lands after the status that stopped it.
  static void publish(Shared& shared, const DistoStatus& status, bool from_poller = false);
  static void refresh(Shared& shared, bool from_poller = false);
  static void poll(std::stop_token stop, std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
  std::mutex thread_lock_;  // guards thread_
  std::jthread thread_;     // last: stopped and joined first
};

}  // namespace lasertap
