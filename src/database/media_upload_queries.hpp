// How far each media file filed under a job got on its way to the office:
// to go (no upload time, no refusal), refused (the office's message), or
// uploaded (an upload time). Also the requeue scan, the per-photo status of a
// job and four small column setters of media_files.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/sync/photo_sync_status_row.hpp"

namespace solvaro {

// Writes a media file as the compact JSON a queue row carries.
using MediaFileToJson = std::function<core::Result<std::string>(const MediaFile&)>;

// Marks the job's files not yet uploaded as refused with `message` and drops
// the queue rows of every refused file of the job; answers how many files it
// marked. A failed clean-up fails the call and the marking stays.
core::Result<std::int32_t> mark_job_uploads_refused(Database& db, std::string_view tenant_id,
                                                    std::string_view job_id, std::string_view message);

core::Result<std::optional<std::string>> get_upload_refused(Database& db, std::string_view tenant_id,
                                                            std::string_view media_id);

// Lifts the refusals of one job, or of every job when none is given;
// answers how many files it changed.
core::Result<std::int32_t> clear_upload_refused(Database& db, std::string_view tenant_id,
                                                const std::optional<std::string>& job_id);

// Queues every file of the tenant filed under a job, not uploaded, not
// refused and not already queued; answers how many it queued. Stops at the
// first failed JSON write or insert; rows queued before stay.
core::Result<std::int32_t> requeue_job_media_not_uploaded(Database& db, std::string_view tenant_id,
                                                          const MediaFileToJson& to_json);

// One row per media file of the job (and phase), in the database's order.
core::Result<std::vector<PhotoSyncStatusRow>> job_photo_sync_status_rows(
    Database& db, std::string_view tenant_id, std::string_view job_id,
    const std::optional<std::string>& phase);

// Reads one row of the status query by position: id, synced, last_error.
core::Result<PhotoSyncStatusRow> read_photo_sync_status_row(const sqlite::Row& row);

// Records a successful upload. Fails with "Failed to update cloud URLs: …",
// or with the cross-tenant text when no file of the tenant has that id.
core::Result<void> mark_media_uploaded(Database& db, std::string_view tenant_id, std::string_view media_id,
                                       const std::optional<std::string>& cloud_url);

core::Result<void> set_manifest_path(Database& db, std::string_view tenant_id, std::string_view media_id,
                                     std::string_view manifest_path);
core::Result<void> set_cloud_filename(Database& db, std::string_view tenant_id, std::string_view media_id,
                                      std::string_view cloud_filename);
core::Result<void> set_media_quality_status(Database& db, std::string_view tenant_id,
                                            std::string_view media_id, std::string_view quality_status);

// Flips the favourite flag (any non-zero value counts as set); answers the
// new flag. A missing file fails with "Query returned no rows".
core::Result<bool> toggle_media_favorite_row(Database& db, std::string_view tenant_id,
                                             std::string_view media_id);

}  // namespace solvaro
