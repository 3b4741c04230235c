/*
 * Keeps shared objects under numeric ids, each with its type, so that a lookup must match both.
 */
#include "shell/resource_table.hpp"

#include <fmt/format.h>

namespace shell {
namespace {

core::Error invalid(ResourceId id) {
  return core::Error{fmt::format("The resource id {} is invalid.", id)};
}

}  // namespace

ResourceId ResourceTable::insert(std::type_index type, std::shared_ptr<const void> object) {
  std::lock_guard guard(lock_);
  // Ids are handed out in turn; after a wrap-around, ids still in use are skipped.
  do {
    // The first id is 1. Past 4294967295 the unsigned counter wraps to 0, which is skipped and so
    // never names a resource.
    ++last_;
  } while (last_ == 0 || entries_.contains(last_));
  entries_.emplace(last_, Entry{type, std::move(object)});
  return last_;
}

core::Result<std::shared_ptr<const void>> ResourceTable::find(ResourceId id, std::type_index type) const {
  std::lock_guard guard(lock_);
  auto entry = entries_.find(id);
  // A wrong type gets the same error as an unknown id.
  if (entry == entries_.end() || entry->second.type != type) return std::unexpected(invalid(id));
  return entry->second.object;
}

core::Result<void> ResourceTable::close(ResourceId id) {
  std::lock_guard guard(lock_);
  // Closing an id twice fails the second time.
  if (entries_.erase(id) == 0) return std::unexpected(invalid(id));
  return {};
}

}  // namespace shell
