/*
 * Keeps the upload state of media_files rows in step with sync_queue, where a row with table_name
 * 'media_files' and the file's id stands for a waiting upload. Refusing a job's files takes them
 * out of the queue and out of reach of the requeue scan; lifting the refusal queues nothing by
 * itself, so the scan has to run after it. No function here opens a transaction, so a caller that
 * needs several statements to stand or fall together holds one around the call.
 */
#include "solvaro/database/media_upload_queries.hpp"

#include <fmt/format.h>

#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"

namespace solvaro {
namespace {

// Runs a one-column update and puts the operation's own context before a failure.
core::Result<void> update_with_context(Database& db, const char* context, std::string_view sql,
                                       std::initializer_list<sqlite::Param> params) {
  auto done = db.connection().execute(sql, params);
  // The changed-row count is dropped, so for the setters built on this an id that matches no row
  // is a success, unlike in mark_media_uploaded.
  if (!done) return std::unexpected(done.error().context(context));
  return {};
}

// Ids the requeue scan has to queue. A row whose id cannot be read is
// skipped, and a failure while stepping ends the list with what was read;
// only a statement that cannot be prepared fails the scan.
core::Result<std::vector<std::string>> ids_to_requeue(Database& db, std::string_view tenant_id) {
  std::vector<std::string> ids;
  // A NULL and an empty job_id both mean no job. Leaving out ids that already have a queue row
  // lets the scan run again without collecting them twice.
  auto stmt =
      TRY(db.connection().prepare("SELECT id FROM media_files\n"
                                  "WHERE tenant_id = ?1\n"
                                  "AND job_id IS NOT NULL AND job_id != ''\n"
                                  "AND uploaded_at IS NULL\n"
                                  "AND upload_refused IS NULL\n"
                                  "AND id NOT IN (SELECT record_id FROM sync_queue\n"
                                  "WHERE tenant_id = ?1 AND table_name = 'media_files')"));
  TRY(stmt.bind({tenant_id}));
  for (auto more = stmt.step(); more && *more; more = stmt.step()) {
    if (auto id = stmt.row().text(0)) ids.push_back(std::move(*id));
  }
  return ids;
}

}  // namespace

core::Result<std::int32_t> mark_job_uploads_refused(Database& db, std::string_view tenant_id,
                                                    std::string_view job_id, std::string_view message) {
  auto& connection = db.connection();
  // Files refused earlier are matched too and take the new message. With five files of which two
  // are uploaded, the answer is 3, however many queue rows go afterwards.
  const int marked =
      TRY(connection.execute("UPDATE media_files SET upload_refused = ?3\n"
                             "WHERE tenant_id = ?1 AND job_id = ?2 AND uploaded_at IS NULL",
                             {tenant_id, job_id, message}));
  // Runs after the marking because it finds its files by upload_refused; the other way round,
  // newly refused files would keep their queue rows.
  TRY(
      connection.execute("DELETE FROM sync_queue\n"
                         "WHERE tenant_id = ?1 AND table_name = 'media_files'\n"
                         "AND record_id IN (SELECT id FROM media_files\n"
                         "WHERE tenant_id = ?1 AND job_id = ?2 AND upload_refused IS NOT NULL)",
                         {tenant_id, job_id}));
  return marked;
}

core::Result<std::optional<std::string>> get_upload_refused(Database& db, std::string_view tenant_id,
                                                            std::string_view media_id) {
  auto stored = TRY(db.connection().query_row<std::optional<std::string>>(
      "SELECT upload_refused FROM media_files WHERE tenant_id = ?1 AND id = ?2", {tenant_id, media_id},
      [](const sqlite::Row& row) { return row.opt_text(0); }));
  // The outer optional is the row, the inner one the column: a missing file and a file without a
  // refusal both come back as none.
  return stored.value_or(std::nullopt);
}

core::Result<std::int32_t> clear_upload_refused(Database& db, std::string_view tenant_id,
                                                const std::optional<std::string>& job_id) {
  // An absent job_id makes the last condition true for every row; an empty string is not NULL and
  // matches only rows whose job_id is empty.
  return db.connection().execute(
      "UPDATE media_files SET upload_refused = NULL\n"
      "WHERE tenant_id = ?1 AND upload_refused IS NOT NULL AND (?2 IS NULL OR job_id = ?2)",
      {tenant_id, job_id});
}

core::Result<std::int32_t> requeue_job_media_not_uploaded(Database& db, std::string_view tenant_id,
                                                          const MediaFileToJson& to_json) {
  // Every id is collected, and the scan finished, before anything is written.
  const std::vector<std::string> ids = TRY(ids_to_requeue(db, tenant_id));
  std::int32_t queued = 0;
  for (const std::string& id : ids) {
    auto file = load_media_file_row(db, tenant_id, id);
    // A file that is gone or unreadable by now is passed over and not counted, so it does not hold
    // up the rest.
    if (!file || !*file) continue;
    const std::string json = TRY(to_json(**file));
    TRY(queue_media_file(db, tenant_id, id, json));
    ++queued;
  }
  return queued;
}

// The positions follow the SELECT in job_photo_sync_status_rows and have to change with it.
core::Result<PhotoSyncStatusRow> read_photo_sync_status_row(const sqlite::Row& row) {
  PhotoSyncStatusRow status;
  status.id = TRY(row.text(0));
  status.synced = TRY(row.opt_flag(1));
  status.last_error = TRY(row.opt_text(2));
  return status;
}

core::Result<std::vector<PhotoSyncStatusRow>> job_photo_sync_status_rows(
    Database& db, std::string_view tenant_id, std::string_view job_id,
    const std::optional<std::string>& phase) {
  auto& connection = db.connection();
  // The LEFT JOIN keeps files without a queue row, and GROUP BY folds several queue rows of a file
  // into one. A refusal wins over queue errors; among those MAX goes by text order, so 'disk full'
  // and 'timeout' give 'timeout'. With a phase given, files whose phase is NULL drop out.
  auto stmt = TRY(connection.prepare(
      "SELECT m.id,\n"
      "m.uploaded_at IS NOT NULL AS synced,\n"
      "COALESCE(m.upload_refused, MAX(q.last_error)) AS last_error\n"
      "FROM media_files m\n"
      "LEFT JOIN sync_queue q\n"
      "ON q.record_id = m.id AND q.tenant_id = m.tenant_id AND q.table_name = 'media_files'\n"
      "WHERE m.tenant_id = ?1 AND m.job_id = ?2 AND (?3 IS NULL OR m.phase = ?3)\n"
      "GROUP BY m.id"));
  TRY(stmt.bind({tenant_id, job_id, phase}));
  return connection.query_list<PhotoSyncStatusRow>(stmt, read_photo_sync_status_row);
}

core::Result<void> mark_media_uploaded(Database& db, std::string_view tenant_id, std::string_view media_id,
                                       const std::optional<std::string>& cloud_url) {
  // A status of approved, rejected or needs_review survives the upload; anything else, NULL
  // included, becomes synced. The queue row is not touched here.
  auto changed = db.connection().execute(
      "UPDATE media_files SET\n"
      "cloud_url = ?1,\n"
      "uploaded_at = ?2,\n"
      "quality_status = CASE\n"
      "WHEN quality_status IN ('approved', 'rejected', 'needs_review') THEN quality_status\n"
      "ELSE 'synced'\n"
      "END,\n"
      "updated_at = ?2\n"
      "WHERE tenant_id = ?3 AND id = ?4",
      {cloud_url, db.now(), tenant_id, media_id});
  if (!changed) return std::unexpected(changed.error().context("Failed to update cloud URLs"));
  // SQLite reports success for an UPDATE that matches nothing, and counts matched rows even when
  // their values stay the same, so 0 means that the tenant has no such row.
  if (*changed == 0) {
    return core::fail(fmt::format("Media file {} not found for tenant {} (cross-tenant update blocked)",
                                  media_id, tenant_id));
  }
  return {};
}

core::Result<void> set_manifest_path(Database& db, std::string_view tenant_id, std::string_view media_id,
                                     std::string_view manifest_path) {
  return update_with_context(
      db, "Failed to record manifest path",
      "UPDATE media_files SET manifest_path = ?1, updated_at = ?2 WHERE tenant_id = ?3 AND id = ?4",
      {manifest_path, db.now(), tenant_id, media_id});
}

core::Result<void> set_cloud_filename(Database& db, std::string_view tenant_id, std::string_view media_id,
                                      std::string_view cloud_filename) {
  return update_with_context(
      db, "Failed to update cloud_filename",
      "UPDATE media_files SET cloud_filename = ?1, updated_at = ?2 WHERE tenant_id = ?3 AND id = ?4",
      {cloud_filename, db.now(), tenant_id, media_id});
}

core::Result<void> set_media_quality_status(Database& db, std::string_view tenant_id,
                                            std::string_view media_id, std::string_view quality_status) {
  // This statement numbers id before tenant_id, so its parameters stand in another order than in
  // the setters above.
  return update_with_context(
      db, "Failed to update photo quality status",
      "UPDATE media_files SET quality_status = ?3, updated_at = ?4 WHERE id = ?1 AND tenant_id = ?2",
      {media_id, tenant_id, quality_status, db.now()});
}

core::Result<bool> toggle_media_favorite_row(Database& db, std::string_view tenant_id,
                                             std::string_view media_id) {
  auto& connection = db.connection();
  auto stored = TRY(connection.query_row<std::int32_t>(
      "SELECT is_favorite FROM media_files WHERE tenant_id = ?1 AND id = ?2", {tenant_id, media_id},
      [](const sqlite::Row& row) { return row.int32(0); }));
  if (!stored) return core::fail(std::string(sqlite::kNoRows));
  // A stored 0 becomes 1 and anything else, such as 2, becomes 0, so after a toggle the column
  // holds 0 or 1.
  const int flipped = *stored == 0 ? 1 : 0;
  TRY(connection.execute(
      "UPDATE media_files SET is_favorite = ?1, updated_at = ?2 WHERE tenant_id = ?3 AND id = ?4",
      {flipped, db.now(), tenant_id, media_id}));
  return flipped == 1;
}

}  // namespace solvaro
