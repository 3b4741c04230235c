/*
 * Keeps every notice in `entries_` and indexes the ones the service took twice: by service id, to
 * route its events, and by order of taking, to find the oldest. A notice enters through `add`,
 * then `taken` or `failed` settles it. Both indexes hold exactly the entries whose `service_id` is
 * set, and `forget` keeps the three maps in step.
 */
#include "shell/notice_book.hpp"

#include <utility>

namespace shell {

NoticeId NoticeBook::add(NoticeEvents events) {
  const NoticeId id = ++last_;
  entries_.emplace(id, Entry{.events = std::move(events)});
  return id;
}

void NoticeBook::forget(std::map<NoticeId, Entry>::iterator entry) {
  // The index keys are read from the entry, so the entry itself goes last.
  if (entry->second.service_id) {
    by_service_id_.erase(*entry->second.service_id);
    by_taking_.erase(entry->second.taken_as);
  }
  entries_.erase(entry);
}

std::optional<NoticeBook::Taken> NoticeBook::taken(NoticeId id, ServiceId service_id) {
  auto entry = entries_.find(id);
  if (entry == entries_.end() || entry->second.service_id) return std::nullopt;
  // A service that gives an id again has forgotten the notice that had it.
  if (auto stale = by_service_id_.find(service_id); stale != by_service_id_.end())
    forget(entries_.find(stale->second));
  // `entry` is still valid: erasing from a map invalidates only the erased element's iterators,
  // and the stale notice is another one, as it had a service id.
  entry->second.service_id = service_id;
  entry->second.taken_as = ++last_taken_;
  by_service_id_[service_id] = id;
  by_taking_[entry->second.taken_as] = id;
  Taken taken{.shown = std::move(entry->second.events.shown), .close_now = entry->second.close_asked};
  // Each call adds one notice, so dropping one restores the bound: the 65th taken lets the first
  // go.
  if (by_taking_.size() > kMaxShown) {
    auto oldest = entries_.find(by_taking_.begin()->second);
    taken.let_go = oldest->second.service_id;
    forget(oldest);
  }
  return taken;
}

std::function<void(core::Result<void>)> NoticeBook::failed(NoticeId id) {
  auto entry = entries_.find(id);
  // A notice already taken stays in the book; only a waiting one can fail.
  if (entry == entries_.end() || entry->second.service_id) return {};
  auto shown = std::move(entry->second.events.shown);
  entries_.erase(entry);
  return shown;
}

std::function<void(const std::string&)> NoticeBook::action(ServiceId service_id) const {
  auto id = by_service_id_.find(service_id);
  if (id == by_service_id_.end()) return {};
  return entries_.at(id->second).events.action;
}

void NoticeBook::closed(ServiceId service_id) {
  if (auto id = by_service_id_.find(service_id); id != by_service_id_.end())
    forget(entries_.find(id->second));
}

std::optional<ServiceId> NoticeBook::close(NoticeId id) {
  auto entry = entries_.find(id);
  if (entry == entries_.end()) return std::nullopt;
  if (entry->second.service_id) return entry->second.service_id;
  entry->second.close_asked = true;
  return std::nullopt;
}

}  // namespace shell
