// Events to the page from threads that may outlive the window they were
// started for: the owner of the window detaches the relay before it goes,
// and every later event is dropped.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace solvaro::auth {

class EventRelay {
 public:
  using Emit = std::function<void(std::string_view event, std::string payload_json)>;

  explicit EventRelay(Emit emit) : emit_(std::move(emit)) {}

  // From any thread; a failure to deliver is the receiver's to ignore.
  void emit(std::string_view event, std::string payload_json) const {
    std::lock_guard lock(mutex_);
    if (emit_) emit_(event, std::move(payload_json));
  }
  // Waits for an event being sent, then drops every later one.
  void detach() {
    std::lock_guard lock(mutex_);
    emit_ = nullptr;
  }

 private:
  mutable std::mutex mutex_;
  Emit emit_;
};

}  // namespace solvaro::auth
