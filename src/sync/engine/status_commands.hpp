// What the page shows and steers of the upload side without running a push:
// the queue's size, emptying it, lifting refusals and one job's photo
// states. Each reads and writes the signed-in tenant's rows only, under the
// database lock for its one step; none calls the back end or takes the sync
// lock, and none reports a push in progress.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/sync/photo_sync_status_row.hpp"
#include "solvaro/sync/sync_status.hpp"
#include "solvaro/sync_engine/job_photo_sync_status.hpp"

namespace solvaro::sync {

struct RefusedUploadsScope {
  std::optional<std::string> job_id;  // none or "": every job
};
constexpr auto json_record(const RefusedUploadsScope*) {
  return core::json::record<RefusedUploadsScope>("RefusedUploadsScope", SOLVARO_ARG(RefusedUploadsScope, job_id));
}
struct JobPhotosRef {
  std::string job_id;
  std::optional<std::string> phase;  // none: every phase; "" only the files whose phase is ""
};
constexpr auto json_record(const JobPhotosRef*) {
  return core::json::record<JobPhotosRef>("JobPhotosRef", SOLVARO_ARG(JobPhotosRef, job_id),
                                          SOLVARO_ARG(JobPhotosRef, phase));
}

// Only `pending_uploads` informs: every queue row of the tenant.
core::Result<SyncStatus> get_sync_status(auth::SessionSlot& session, core::Guarded<Database>& db);

// Deletes the tenant's queue rows and answers how many went, with
// "🧹 Cleared {} items from sync queue". Media files keep their state, so
// the next push queues every job photo still to go again.
core::Result<std::int32_t> clear_sync_queue(auth::SessionSlot& session, core::Guarded<Database>& db);

// Lifts the refusal marks of one job's files, or of every file; answers how
// many. Nothing is queued: the next push finds them again.
core::Result<std::int32_t> retry_refused_uploads(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                 const RefusedUploadsScope& args);

// Counts the rows as uploaded (errors ignored), failed (with an error text,
// kept in order) or pending.
JobPhotoSyncStatus summarise_photo_sync(std::span<const PhotoSyncStatusRow> rows);

core::Result<JobPhotoSyncStatus> get_job_photo_sync_status(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                           const JobPhotosRef& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::sync
