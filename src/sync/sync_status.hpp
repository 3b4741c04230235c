// The state of synchronisation for the signed-in company, and the report of
// a push.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

// One record serves two answers: a status query, which fills in pending_uploads and leaves the
// rest at their defaults, and the report of a push. Equality compares every field, including the
// order of sync_errors.
struct SyncStatus {
  std::optional<std::string> last_sync_at;  // none: no synchronisation recorded
  std::int32_t pending_uploads = 0;
  std::int32_t pending_downloads = 0;
  bool is_syncing = false;
  std::optional<std::string> last_error;
  std::int32_t uploaded = 0;
  std::int32_t failed = 0;
  std::vector<std::string> sync_errors;
  friend bool operator==(const SyncStatus&, const SyncStatus&) = default;
};

constexpr auto json_record(const SyncStatus*) {
  using core::json::field;
  using T = SyncStatus;
  // Each member is paired with its JSON key by hand, so a member added to the struct needs its own
  // entry here.
  return core::json::record<T>(
      "SyncStatus", field("last_sync_at", &T::last_sync_at), field("pending_uploads", &T::pending_uploads),
      field("pending_downloads", &T::pending_downloads), field("is_syncing", &T::is_syncing),
      field("last_error", &T::last_error), field("uploaded", &T::uploaded), field("failed", &T::failed),
      field("sync_errors", &T::sync_errors));
}

}  // namespace solvaro
