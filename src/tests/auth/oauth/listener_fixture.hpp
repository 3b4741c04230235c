// Talking to the loopback listener the way a browser does, over real
// sockets, and the events its waiter sends, as the page would receive them.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "solvaro/auth/oauth/event_relay.hpp"

namespace solvaro::auth::testing {

// A connected socket to 127.0.0.1:port, closed with the object.
class Peer {
 public:
  explicit Peer(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    timeval limit{.tv_sec = 20, .tv_usec = 0};  // a listener that never answers fails the test, not the run
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~Peer() { ::close(fd_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  [[nodiscard]] bool connected() const { return connected_; }
  void send(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
  }
  // Everything until the listener closes the connection.
  [[nodiscard]] std::string receive_all() const {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }

 private:
  int fd_;
  bool connected_ = false;
};

// One request as a browser sends it, and the whole response.
inline std::string round_trip(std::uint16_t port, std::string_view request) {
  Peer peer(port);
  if (!peer.connected()) return "<refused>";
  peer.send(request);
  return peer.receive_all();
}

struct Event {
  std::string name;
  std::string payload;
  friend bool operator==(const Event&, const Event&) = default;
};

// The page's side of the events: kept in order, waited for without sleeping.
// Waiters that outlive the test find the relay detached.
class EventLog {
 public:
  EventLog()
      : relay_(std::make_shared<EventRelay>([this](std::string_view name, std::string payload) {
          {
            std::lock_guard lock(mutex_);
            events_.push_back({std::string(name), std::move(payload)});
          }
          arrived_.notify_all();
        })) {}
  ~EventLog() { relay_->detach(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  [[nodiscard]] std::shared_ptr<const EventRelay> relay() const { return relay_; }
  // The oldest event not taken yet, or an empty one when none came within `limit`.
  Event next(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return !events_.empty(); });
    if (events_.empty()) return {};
    Event oldest = events_.front();
    events_.erase(events_.begin());
    return oldest;
  }
  // The events not taken yet.
  std::vector<Event> untaken() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Event> events_;
  std::shared_ptr<EventRelay> relay_;  // made last: its sink uses the members above
};

}  // namespace solvaro::auth::testing
