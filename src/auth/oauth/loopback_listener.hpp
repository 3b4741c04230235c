// The loopback listener that receives the browser's return from a Google
// sign-in, and the waiter that tells the page. The listener, on 127.0.0.1
// only, answers every connection on its own (a silent one is dropped after
// the read time-out, anything but a GET of the callback path gets a 404)
// until the first GET of the callback path: that one gets the success or
// the failure page and ends the listener, its port closing at once; so does
// the deadline. The waiter emits exactly one event: "oauth-callback" with the
// code and state, or "oauth-callback-error" when the listener ended without
// one or the wait ran out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/auth/oauth/callback_request.hpp"
#include "solvaro/auth/oauth/event_relay.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kCallbackEvent = "oauth-callback";
inline constexpr std::string_view kCallbackErrorEvent = "oauth-callback-error";
inline constexpr std::string_view kCallbackTimeout = "OAuth timeout - no response received";

// Whole HTTP responses, status line to the end of the page.
extern const std::string_view kSuccessResponse;
extern const std::string_view kFailureResponse;
extern const std::string_view kNotFoundResponse;

struct ListenerTimes {
  std::chrono::milliseconds deadline = std::chrono::seconds(300);     // of the listener and of the waiter
  std::chrono::milliseconds read_timeout = std::chrono::seconds(5);  // per connection, for its request line
};

// At most one callback from the listener to the waiter; closing it without
// one tells the waiter that none will come.
class CallbackHandOver {
 public:
  void send(OAuthCallback callback);
  void close();
  // The callback, or none once closed without one or at `deadline`.
  std::optional<OAuthCallback> receive_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<OAuthCallback> callback_;
  bool closed_ = false;
};

struct StartedListener {
  std::uint16_t port = 0;
  std::shared_ptr<CallbackHandOver> hand_over;
};

// Binds 127.0.0.1 on a port the system chooses and serves on a thread of its
// own. Fails with the socket's description, or "failed to spawn thread".
core::Result<StartedListener> start_callback_listener(const ListenerTimes& times);

// The waiter's body: one event through `events`, at the latest after `wait`.
void wait_for_callback(CallbackHandOver& hand_over, std::chrono::milliseconds wait, const EventRelay& events);

// Runs wait_for_callback on a thread of its own; fails with "failed to spawn thread".
core::Result<void> start_callback_waiter(std::shared_ptr<CallbackHandOver> hand_over, std::chrono::milliseconds wait,
                                         std::shared_ptr<const EventRelay> events);

}  // namespace solvaro::auth
