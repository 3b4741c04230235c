/*
 * Turns survey records into rows of `surveys` and back, one SQL statement per function, each run
 * on the connection that the Database hands out. The two reads share one row reader and differ in
 * whether they select the journal, which shifts the columns behind it. The writes bind their
 * values by number, so the order of each parameter list must follow the ?N in its SQL. No function
 * opens a transaction, so a caller that needs several of them to succeed together must hold one
 * itself.
 */
#include "solvaro/database/survey_queries.hpp"

#include <fmt/format.h>

namespace solvaro {
namespace {

// Reads the summary columns in the order their faults are reported; `first`
// is the position of `id`, the rest follow as the list query selects them.
core::Result<survey::SurveySummary> read_summary(const sqlite::Row& row, int id, int name, int counts) {
  survey::SurveySummary s;
  s.id = TRY(row.text(id));
  s.name = TRY(row.text(name));
  // The six columns from op_count to updated_at must stay adjacent and in this order in both
  // SELECTs, because they are found by offset from `counts`. The list passes 2 and so ends at
  // column 7; the single load passes 3, as journal sits at column 2, and ends at column 8.
  s.op_count = TRY(row.int64(counts));
  s.room_count = TRY(row.int64(counts + 1));
  s.status = TRY(row.text(counts + 2));
  // The one summary column that may be NULL: a new survey is inserted without a job, and a plain
  // text read would fail its row.
  s.job_id = TRY(row.opt_text(counts + 3));
  s.created_at = TRY(row.text(counts + 4));
  s.updated_at = TRY(row.text(counts + 5));
  return s;
}

}  // namespace

// Only id, name and the two timestamps are taken from `summary`. Its counts, status and job are
// ignored, since the SQL writes 0, 0, 'draft' and NULL itself.
core::Result<void> insert_survey_row(Database& db, std::string_view tenant_id,
                                     const survey::SurveySummary& summary, std::string_view journal) {
  TRY(db.connection().execute(
      "INSERT INTO surveys (id, tenant_id, name, journal, op_count, room_count, status, job_id, created_at, "
      "updated_at)\n"
      "VALUES (?1, ?2, ?3, ?4, 0, 0, 'draft', NULL, ?5, ?6)",
      {summary.id, tenant_id, summary.name, journal, summary.created_at, summary.updated_at}));
  return {};
}

core::Result<std::vector<survey::SurveySummary>> list_survey_summaries(Database& db,
                                                                       std::string_view tenant_id) {
  auto stmt = TRY(db.connection().prepare(
      "SELECT id, name, op_count, room_count, status, job_id, created_at, updated_at\n"
      "FROM surveys WHERE tenant_id = ?1 ORDER BY updated_at DESC"));
  TRY(stmt.bind({tenant_id}));
  return db.connection().query_list<survey::SurveySummary>(
      stmt, [](const sqlite::Row& row) { return read_summary(row, 0, 1, 2); });
}

core::Result<SurveyRow> load_survey_row(Database& db, std::string_view tenant_id,
                                        std::string_view survey_id) {
  auto row = TRY(db.connection().query_row<SurveyRow>(
      "SELECT id, name, journal, op_count, room_count, status, job_id, created_at, updated_at\n"
      "FROM surveys WHERE tenant_id = ?1 AND id = ?2",
      {tenant_id, survey_id}, [](const sqlite::Row& r) -> core::Result<SurveyRow> {
        SurveyRow loaded{.summary = TRY(read_summary(r, 0, 1, 3)), .journal = {}};
        loaded.journal = TRY(r.text(2));
        return loaded;
      }));
  // A database or column error has already returned through TRY above, so an empty result here
  // means only that no row matched both tenant and id.
  if (!row) return core::fail(fmt::format("Survey {} not found", survey_id));
  return *std::move(row);
}

core::Result<void> update_survey_journal(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                         std::string_view journal, std::int64_t op_count,
                                         std::int64_t room_count, std::string_view updated_at) {
  // The changed-row count is dropped, so an id the tenant does not have changes nothing and still
  // succeeds. The status and name updates return that count instead.
  TRY(db.connection().execute(
      "UPDATE surveys SET journal = ?1, op_count = ?2, room_count = ?3, updated_at = ?4\n"
      "WHERE tenant_id = ?5 AND id = ?6",
      {journal, op_count, room_count, updated_at, tenant_id, survey_id}));
  return {};
}

core::Result<void> delete_survey_row(Database& db, std::string_view tenant_id, std::string_view survey_id) {
  TRY(db.connection().execute("DELETE FROM surveys WHERE tenant_id = ?1 AND id = ?2",
                              {tenant_id, survey_id}));
  return {};
}

core::Result<int> update_survey_status(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                       std::string_view status, std::string_view updated_at) {
  return db.connection().execute(
      "UPDATE surveys SET status = ?1, updated_at = ?2 WHERE tenant_id = ?3 AND id = ?4",
      {status, updated_at, tenant_id, survey_id});
}

core::Result<int> update_survey_name(Database& db, std::string_view tenant_id, std::string_view survey_id,
                                     std::string_view name, std::string_view updated_at) {
  return db.connection().execute(
      "UPDATE surveys SET name = ?1, updated_at = ?2 WHERE tenant_id = ?3 AND id = ?4",
      {name, updated_at, tenant_id, survey_id});
}

}  // namespace solvaro
