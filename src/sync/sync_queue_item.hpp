// One sync_queue row: a local change still to be pushed (in this system, a
// media file waiting to be uploaded).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace solvaro {

struct SyncQueueItem {
  std::int64_t id = 0;  // AUTOINCREMENT, never reused
  std::string tenant_id;
  std::string table_name;  // "media_files"
  std::string record_id;
  std::string operation;   // "CREATE"
  std::string data;        // the changed record as JSON text
  std::string created_at;  // SQLite's datetime('now'): whole seconds
  std::int32_t attempts = 0;
  std::optional<std::string> last_error;

  friend bool operator==(const SyncQueueItem&, const SyncQueueItem&) = default;
};

}  // namespace solvaro
