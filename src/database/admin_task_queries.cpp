/*
 * Lists and upserts admin_tasks rows, with the tenant test inside the SQL of both. The listing
 * runs two statements, a count and then the select, over the same two parameters, so their WHERE
 * clauses have to change together. The upsert conflicts on id alone and tests the tenant only
 * afterwards, in the DO UPDATE.
 */
#include "solvaro/database/admin_task_queries.hpp"

namespace solvaro {

core::Result<std::vector<AdminTask>> list_pending_admin_tasks(Database& db, std::string_view tenant_id,
                                                              const std::optional<std::string>& status) {
  auto& connection = db.connection();
  const std::string wanted = status.value_or("pending");
  // The list is sized once: grown by doubling, thousands of tasks are moved
  // several times into ever larger, freshly mapped buffers.
  const auto count = TRY(connection.query_row<std::int64_t>(
      "SELECT COUNT(*) FROM admin_tasks WHERE tenant_id = ?1 AND status = ?2", {tenant_id, wanted},
      [](const sqlite::Row& row) { return row.int64(0); }));
  auto stmt = TRY(connection.prepare(
      "SELECT id, task_type, job_id, photo_id, title, description, priority, status, created_at, due_date\n"
      "FROM admin_tasks WHERE tenant_id = ?1 AND status = ?2 ORDER BY created_at DESC"));
  TRY(stmt.bind({tenant_id, wanted}));
  // The count only sets the size to prepare for. COUNT(*) yields a row even when nothing matches,
  // so the fallback of 0 merely unwraps the optional.
  return connection.query_list<AdminTask>(
      stmt,
      [](const sqlite::Row& row) -> core::Result<AdminTask> {
        AdminTask t;
        // The targets follow the select list position by position, from id to due_date; a column
        // added to one belongs at the same place in the other.
        TRY(row.read(t.id, t.task_type, t.job_id, t.photo_id, t.title, t.description, t.priority, t.status,
                     t.created_at, t.due_date));
        return t;
      },
      static_cast<std::size_t>(count.value_or(0)));
}

// When the id is held by another tenant, the statement changes nothing and still succeeds, so the
// caller gets success, not an error.
core::Result<void> insert_admin_task(Database& db, std::string_view tenant_id, const AdminTask& t) {
  // The WHERE keeps a task id already stored under another tenant with that tenant, untouched.
  auto done = db.connection().execute(
      "INSERT INTO admin_tasks (\n"
      "id, tenant_id, task_type, job_id, photo_id, title, description,\n"
      "priority, status, created_at, due_date, synced_at\n"
      ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)\n"
      "ON CONFLICT(id) DO UPDATE SET\n"
      "title = ?6, description = ?7, priority = ?8, status = ?9, due_date = ?11, synced_at = ?12\n"
      "WHERE admin_tasks.tenant_id = ?2",
      {t.id, tenant_id, t.task_type, t.job_id, t.photo_id, t.title, t.description, t.priority, t.status,
       t.created_at, t.due_date, db.now()});
  if (!done) return std::unexpected(done.error().context("Failed to upsert admin task"));
  return {};
}

}  // namespace solvaro
