// The sync queue, the time of each tenant's last pull, and the two writes on
// jobs that synchronisation needs (pulled status, placeholder rows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/sync/sync_queue_item.hpp"

namespace solvaro {

core::Result<std::int32_t> count_sync_queue(Database& db, std::string_view tenant_id);

// The tenant's queue oldest first; rows queued in the same second come in
// id order. All or nothing.
core::Result<std::vector<SyncQueueItem>> list_sync_queue(Database& db, std::string_view tenant_id);

// Queues a media file for upload: a "media_files"/"CREATE" row carrying the
// record's JSON, stamped with SQLite's datetime('now').
core::Result<void> queue_media_file(Database& db, std::string_view tenant_id, std::string_view media_id,
                                    std::string_view media_json);

// The push's own statements, each bound to the company it pushes for: the
// purge of rows that failed `max_attempts` times or more (answers how many
// went), the delete of a finished row and the count of a failed attempt.
core::Result<int> purge_stale_sync_items(Database& db, std::string_view tenant_id, std::int32_t max_attempts);
core::Result<void> delete_sync_item(Database& db, std::string_view tenant_id, std::int64_t id);
core::Result<void> record_sync_failure(Database& db, std::string_view tenant_id, std::int64_t id,
                                       std::string_view message);

core::Result<std::optional<std::string>> get_last_pull_at(Database& db, std::string_view tenant_id);
core::Result<void> set_last_pull_at(Database& db, std::string_view tenant_id, std::string_view last_pull_at);

// Copies a pulled job's status into the tenant's stored job, if there is one.
// Fails with "Failed to update job from cloud: " and the database's text.
core::Result<void> update_job_status_from_cloud(Database& db, std::string_view tenant_id,
                                                std::string_view job_id, std::string_view status);

// Makes sure a jobs row with this id exists, so media can be filed under it;
// an existing row, of whatever tenant, is left as it is.
core::Result<void> ensure_placeholder_job(Database& db, std::string_view job_id, std::string_view tenant_id);

// --- queue housekeeping of the status commands ---

// Deletes every queue row of the tenant; answers how many went.
core::Result<std::int32_t> clear_tenant_sync_queue(Database& db, std::string_view tenant_id);

}  // namespace solvaro
