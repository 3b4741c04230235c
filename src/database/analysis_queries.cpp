/*
 * Saves, lists and deletes media_analysis rows. Both listings select every column and decode
 * through one function that finds columns by name, so the order of the table's columns does not
 * matter. Only the delete tests the tenant here.
 */
#include "solvaro/database/analysis_queries.hpp"

namespace solvaro {
namespace {

core::Result<MediaAnalysisRow> media_analysis_from_row(const sqlite::Row& row) {
  MediaAnalysisRow a;
  // The order of these reads decides which error is returned when several columns cannot be read:
  // analysis_data is reported first.
  a.analysis_data = TRY(row.text(TRY(row.column("analysis_data"))));
  a.id = TRY(row.text(TRY(row.column("id"))));
  a.media_file_id = TRY(row.text(TRY(row.column("media_file_id"))));
  a.profile = TRY(row.text(TRY(row.column("profile"))));
  a.created_at = TRY(row.text(TRY(row.column("created_at"))));
  a.updated_at = TRY(row.text(TRY(row.column("updated_at"))));
  return a;
}

}  // namespace

// REPLACE deletes the old row and inserts a new one, which as a rule gets a higher rowid; the
// listings rely on this to put the later saved first among equal created_at values.
core::Result<void> save_media_analysis_row(Database& db, const MediaAnalysisRow& a) {
  TRY(db.connection().execute(
      "INSERT OR REPLACE INTO media_analysis (id, media_file_id, profile, analysis_data, created_at, "
      "updated_at)\n"
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {a.id, a.media_file_id, a.profile, a.analysis_data, a.created_at, a.updated_at}));
  return {};
}

core::Result<std::vector<MediaAnalysisRow>> list_media_analysis(Database& db, std::string_view media_file_id,
                                                                const std::optional<std::string>& profile) {
  auto& connection = db.connection();
  // Only an absent profile lists them all; an empty text is still a filter and matches only rows
  // whose profile is empty.
  if (profile) {
    auto stmt = TRY(connection.prepare(
        "SELECT * FROM media_analysis WHERE media_file_id = ?1 AND profile = ?2 ORDER BY created_at DESC, rowid DESC"));
    TRY(stmt.bind({media_file_id, *profile}));
    return connection.query_list<MediaAnalysisRow>(stmt, media_analysis_from_row);
  }
  auto stmt = TRY(
      connection.prepare("SELECT * FROM media_analysis WHERE media_file_id = ?1 ORDER BY created_at DESC, rowid DESC"));
  TRY(stmt.bind({media_file_id}));
  return connection.query_list<MediaAnalysisRow>(stmt, media_analysis_from_row);
}

core::Result<void> delete_media_analysis_row(Database& db, std::string_view tenant_id,
                                             std::string_view analysis_id) {
  // Deleting no row is a success too, so the caller cannot tell an unknown id from a completed
  // delete.
  TRY(
      db.connection().execute("DELETE FROM media_analysis WHERE id = ?1 AND media_file_id IN (\n"
                              "SELECT id FROM media_files WHERE tenant_id = ?2\n"
                              ")",
                              {analysis_id, tenant_id}));
  return {};
}

}  // namespace solvaro
