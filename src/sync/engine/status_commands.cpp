/*
 * Answers the page's questions about waiting uploads and changes the queue on request. Each
 * command first takes the tenant id from the session, failing there when nobody is signed in, and
 * only then locks the database, so its queries stay within that tenant. The photo status command
 * reads its rows under the lock and counts them after letting it go.
 */
#include "solvaro/sync_engine/status_commands.hpp"

#include <fmt/format.h>

#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"

namespace solvaro::sync {

core::Result<SyncStatus> get_sync_status(auth::SessionSlot& session, core::Guarded<Database>& db) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  auto held = TRY(db.lock());
  // The other fields keep their defaults, so is_syncing is false here even while a push runs.
  return SyncStatus{.pending_uploads = TRY(count_sync_queue(*held, tenant_id))};
}

core::Result<std::int32_t> clear_sync_queue(auth::SessionSlot& session, core::Guarded<Database>& db) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  auto held = TRY(db.lock());
  const std::int32_t cleared = TRY(clear_tenant_sync_queue(*held, tenant_id));
  held->say(fmt::format("🧹 Cleared {} items from sync queue", cleared));
  return cleared;
}

core::Result<std::int32_t> retry_refused_uploads(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                 const RefusedUploadsScope& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  std::optional<std::string> job_id = args.job_id;
  // An empty job id would otherwise be passed on as a real id instead of meaning every job.
  if (job_id && job_id->empty()) job_id.reset();
  auto held = TRY(db.lock());
  return clear_upload_refused(*held, tenant_id, job_id);
}

JobPhotoSyncStatus summarise_photo_sync(std::span<const PhotoSyncStatusRow> rows) {
  JobPhotoSyncStatus status;
  for (const auto& row : rows) {
    // Upload is tested first, so an error left over from an earlier attempt does not make a sent
    // photo count as failed.
    if (row.synced) {
      ++status.uploaded;
    } else if (row.last_error) {
      ++status.failed;
      status.errors.push_back(*row.last_error);
    } else {
      ++status.pending;
    }
  }
  // Each row lands in exactly one count, so the total equals the number of rows: 2 uploaded, 1
  // failed and 1 pending give 4, with one entry in errors.
  status.total = status.uploaded + status.failed + status.pending;
  return status;
}

core::Result<JobPhotoSyncStatus> get_job_photo_sync_status(auth::SessionSlot& session, core::Guarded<Database>& db,
                                                           const JobPhotosRef& args) {
  const std::string tenant_id = TRY(auth::current_tenant_id(session));
  std::vector<PhotoSyncStatusRow> rows;
  {
    auto held = TRY(db.lock());
    rows = TRY(job_photo_sync_status_rows(*held, tenant_id, args.job_id, args.phase));
  }
  return summarise_photo_sync(rows);
}

SYNC_STATUS_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
