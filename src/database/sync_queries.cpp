/*
 * Keeps the queue of records waiting to be pushed, remembers when each tenant last pulled, and
 * writes the two kinds of jobs row that syncing needs. A queue row starts in queue_media_file, is
 * read back by list_sync_queue, and then leaves through delete_sync_item or has its attempts
 * raised by record_sync_failure until purge_stale_sync_items removes it. The functions share no
 * state beyond the database, and each runs a single statement.
 */
#include "solvaro/database/sync_queries.hpp"

namespace solvaro {

core::Result<std::int32_t> count_sync_queue(Database& db, std::string_view tenant_id) {
  auto count = TRY(db.connection().query_row<std::int32_t>(
      "SELECT COUNT(*) FROM sync_queue WHERE tenant_id = ?1", {tenant_id},
      [](const sqlite::Row& row) { return row.int32(0); }));
  // COUNT(*) yields one row even for an empty queue, so the fallback only unwraps the optional
  // that query_row returns.
  return count.value_or(0);
}

core::Result<std::vector<SyncQueueItem>> list_sync_queue(Database& db, std::string_view tenant_id) {
  auto& connection = db.connection();
  // Ties of created_at (whole seconds) fall back to queueing order.
  auto stmt = TRY(connection.prepare(
      "SELECT id, tenant_id, table_name, record_id, operation, data, created_at, attempts, last_error\n"
      "FROM sync_queue WHERE tenant_id = ?1 ORDER BY created_at ASC, id ASC"));
  TRY(stmt.bind({tenant_id}));
  return connection.query_list<SyncQueueItem>(
      stmt, [](const sqlite::Row& row) -> core::Result<SyncQueueItem> {
        SyncQueueItem item;
        // Columns are found by name for each row, so the SELECT list can be reordered without
        // touching these reads. The inner TRY fails the row when the name is absent from the
        // result, the outer one when the value has the wrong type.
        item.id = TRY(row.int64(TRY(row.column("id"))));
        item.tenant_id = TRY(row.text(TRY(row.column("tenant_id"))));
        item.table_name = TRY(row.text(TRY(row.column("table_name"))));
        item.record_id = TRY(row.text(TRY(row.column("record_id"))));
        item.operation = TRY(row.text(TRY(row.column("operation"))));
        item.data = TRY(row.text(TRY(row.column("data"))));
        item.created_at = TRY(row.text(TRY(row.column("created_at"))));
        item.attempts = TRY(row.int32(TRY(row.column("attempts"))));
        item.last_error = TRY(row.opt_text(TRY(row.column("last_error"))));
        return item;
      });
}

core::Result<void> queue_media_file(Database& db, std::string_view tenant_id, std::string_view media_id,
                                    std::string_view media_json) {
  // attempts and last_error are not named here, so a new row takes whatever defaults the table
  // gives them; list_sync_queue needs attempts to be a non-NULL integer.
  TRY(db.connection().execute(
      "INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at)\n"
      "VALUES (?1, ?2, ?3, ?4, ?5, datetime('now'))",
      {tenant_id, "media_files", media_id, "CREATE", media_json}));
  return {};
}

// The limit is inclusive: with max_attempts 5, a row that has failed 5 times goes and one with 4
// stays.
core::Result<int> purge_stale_sync_items(Database& db, std::string_view tenant_id, std::int32_t max_attempts) {
  return db.connection().execute("DELETE FROM sync_queue WHERE tenant_id = ?1 AND attempts >= ?2",
                                 {tenant_id, max_attempts});
}

core::Result<void> delete_sync_item(Database& db, std::string_view tenant_id, std::int64_t id) {
  TRY(db.connection().execute("DELETE FROM sync_queue WHERE id = ?1 AND tenant_id = ?2", {id, tenant_id}));
  return {};
}

core::Result<void> record_sync_failure(Database& db, std::string_view tenant_id, std::int64_t id,
                                       std::string_view message) {
  // The increment is done inside SQL, so no earlier read of the count is needed and a stale copy
  // held by the caller cannot overwrite it. Only the latest message is kept.
  TRY(db.connection().execute(
      "UPDATE sync_queue SET attempts = attempts + 1, last_error = ?1 WHERE id = ?2 AND tenant_id = ?3",
      {message, id, tenant_id}));
  return {};
}

core::Result<std::optional<std::string>> get_last_pull_at(Database& db, std::string_view tenant_id) {
  auto stored = TRY(db.connection().query_row<std::optional<std::string>>(
      "SELECT last_pull_at FROM sync_metadata WHERE tenant_id = ?1", {tenant_id},
      [](const sqlite::Row& row) { return row.opt_text(0); }));
  // Two levels of optional collapse into one: the outer is empty when the tenant has no row, the
  // inner when the row holds NULL. The caller gets none in both cases.
  return stored.value_or(std::nullopt);
}

core::Result<void> set_last_pull_at(Database& db, std::string_view tenant_id, std::string_view last_pull_at) {
  // ?2 appears twice but is one parameter, so two values are bound. The upsert relies on tenant_id
  // being unique in sync_metadata; without such a constraint SQLite rejects the ON CONFLICT
  // clause.
  TRY(
      db.connection().execute("INSERT INTO sync_metadata (tenant_id, last_pull_at) VALUES (?1, ?2)\n"
                              "ON CONFLICT(tenant_id) DO UPDATE SET last_pull_at = ?2",
                              {tenant_id, last_pull_at}));
  return {};
}

core::Result<void> update_job_status_from_cloud(Database& db, std::string_view tenant_id,
                                                std::string_view job_id, std::string_view status) {
  auto done = db.connection().execute(
      "UPDATE jobs SET\nstatus = ?3,\nupdated_at = ?4\nWHERE id = ?1 AND tenant_id = ?2",
      {job_id, tenant_id, status, db.now()});
  // Handled by hand instead of with TRY so that the context can be put on the error. Zero changed
  // rows is not an error: a job that is not stored locally is passed over.
  if (!done) return std::unexpected(done.error().context("Failed to update job from cloud"));
  return {};
}

core::Result<void> ensure_placeholder_job(Database& db, std::string_view job_id, std::string_view tenant_id) {
  const std::string now = db.now();
  // OR IGNORE makes an id that is already taken a silent success, which lets callers run this
  // repeatedly. One `now` serves both timestamps, so they are equal on a fresh placeholder.
  TRY(db.connection().execute(
      "INSERT OR IGNORE INTO jobs (\n"
      "id, tenant_id, address, postcode, customer_name,\n"
      "installation_type, status, created_at, updated_at\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      {job_id, tenant_id, "Pending sync", "N/A", "Pending sync", "solar", "assigned", now, now}));
  return {};
}

// --- queue housekeeping of the status commands ---

core::Result<std::int32_t> clear_tenant_sync_queue(Database& db, std::string_view tenant_id) {
  return db.connection().execute("DELETE FROM sync_queue WHERE tenant_id = ?1", {tenant_id});
}

}  // namespace solvaro
