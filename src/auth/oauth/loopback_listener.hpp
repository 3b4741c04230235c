// The loopback listener that receives the browser's return from a Google
// sign-in, and the waiter that tells the page. The listener, on 127.0.0.1
// only, answers every connection on its own (one that has not sent its
// request line within the request time-out of its accept is dropped,
// anything but a GET of the callback path gets a 404, a
// callback carrying another state than the sign-in's gets the failure page),
// at most kMaxConnections at a time, until the first GET of the callback path
// with the expected state: that one gets the success or the failure page and
// ends the listener, its port closing at once; so does the deadline, and so
// does a stop request. The waiter emits exactly one event, "oauth-callback"
// with the code and state or "oauth-callback-error" when the listener ended
// without one or the wait ran out; none once it is asked to stop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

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
  std::chrono::milliseconds deadline = std::chrono::seconds(300);  // of the listener and of the waiter
  // Per connection, for its whole request line, counted from its accept: a
  // browser sends its request as soon as it connects, so a connection held
  // open silently or fed a byte at a time is let go early and a flood of
  // them cannot keep the real return waiting in the queue.
  std::chrono::milliseconds request_timeout = std::chrono::milliseconds(200);
  // After the page that ends the wait: how long the browser gets to read it.
  std::chrono::milliseconds answer_linger = std::chrono::seconds(5);
};

// Connections served at once; further ones wait in the system's queue, so a
// flood of them cannot use up the program's file descriptors.
inline constexpr std::size_t kMaxConnections = 64;

// At most one callback from the listener to the waiter; closing it without
// one tells the waiter that none will come.
class CallbackHandOver {
 public:
  void send(OAuthCallback callback);
  void close();
  // The callback, or none once closed without one, at `deadline` or once
  // `stop` is requested.
  std::optional<OAuthCallback> receive_until(std::chrono::steady_clock::time_point deadline,
                                             std::stop_token stop = {});

 private:
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<OAuthCallback> callback_;
  bool closed_ = false;
};

struct StartedListener {
  std::uint16_t port = 0;
  std::shared_ptr<CallbackHandOver> hand_over;
  std::jthread thread;  // a stop request ends the listener and closes its port
};

// Binds 127.0.0.1 on a port the system chooses and serves on a thread of its
// own until a callback with `expected_state` comes. Fails with the socket's
// description, or "failed to spawn thread".
core::Result<StartedListener> start_callback_listener(const ListenerTimes& times, std::string expected_state);

// The waiter's body: one event through `events`, at the latest after `wait`;
// none when `stop` is requested first.
void wait_for_callback(CallbackHandOver& hand_over, std::chrono::milliseconds wait, const EventRelay& events,
                       std::stop_token stop = {});

// Runs wait_for_callback on a thread of its own; fails with "failed to spawn thread".
core::Result<std::jthread> start_callback_waiter(std::shared_ptr<CallbackHandOver> hand_over,
                                                 std::chrono::milliseconds wait,
                                                 std::shared_ptr<const EventRelay> events);

// One sign-in's listener and waiter. Going, it stops both and waits for
// them: the waiter first, so the page hears nothing more of this sign-in,
// then the listener, whose port closes.
struct CallbackAttempt {
  std::jthread listener;
  std::jthread waiter;  // declared last: stopped first
};

}  // namespace solvaro::auth
