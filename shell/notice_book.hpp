// The desktop notices the program has shown and not yet seen closed: each
// one's events, and the service's id for it once the service answered. A
// desktop that never reports a notice closed (a notification centre that
// keeps them, a service restarted) would make the book grow for the whole
// run: past kMaxShown the oldest shown notice is let go, to be closed on the
// desktop too, so no notice there stays clickable with nothing behind it.
// Not thread-safe: the desktop port keeps it on the main loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace shell {

struct NoticeEvents {
  std::function<void(core::Result<void>)> shown;       // once: the service took it, or why not
  std::function<void(const std::string& key)> action;  // each click of an action
};

// Ours, never the service's: valid before the service has answered.
using NoticeId = std::uint64_t;
// The service's id of a notice it took.
using ServiceId = std::uint32_t;

class NoticeBook {
 public:
  // Far more than a user reads at once: the page keeps 20 recent alerts.
  static constexpr std::size_t kMaxShown = 64;

  // A new notice, waiting for the service's answer.
  NoticeId add(NoticeEvents events);

  // What follows the service's taking of notice `id` as `service_id`.
  struct Taken {
    std::function<void(core::Result<void>)> shown;  // to be told, once
    bool close_now = false;                         // its closing was asked before the answer
    std::optional<ServiceId> let_go;                // the oldest notice, over the bound: close it
  };
  // None when `id` is not waiting (it failed, or was never added).
  std::optional<Taken> taken(NoticeId id, ServiceId service_id);

  // The notice could not be shown: it goes, and its `shown` (empty when
  // there is no such notice) is handed back to be told why.
  std::function<void(core::Result<void>)> failed(NoticeId id);

  // The action handler of the notice the service names, or an empty one.
  std::function<void(const std::string&)> action(ServiceId service_id) const;

  // The desktop closed it.
  void closed(ServiceId service_id);

  // The page asks to close `id`: its service id when the service has it,
  // else none, and it closes as soon as the service answers.
  std::optional<ServiceId> close(NoticeId id);

  std::size_t size() const { return entries_.size(); }
  // Those the service took and the desktop still shows: what kMaxShown bounds.
  std::size_t shown() const { return by_taking_.size(); }

 private:
  struct Entry {
    NoticeEvents events;
    std::optional<ServiceId> service_id;  // none until the service answers
    std::uint64_t taken_as = 0;           // its place among those the service took
    bool close_asked = false;
  };
  void forget(std::map<NoticeId, Entry>::iterator entry);

  std::map<NoticeId, Entry> entries_;
  std::map<ServiceId, NoticeId> by_service_id_;
  std::map<std::uint64_t, NoticeId> by_taking_;  // oldest first
  NoticeId last_ = 0;
  std::uint64_t last_taken_ = 0;
};

}  // namespace shell
