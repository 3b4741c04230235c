/*
 * Stores, reads, counts, edits and deletes media_files rows. Full records are decoded by
 * MediaFileColumns, which locates the columns once and then fills a MediaFile in a fixed order. A
 * listing without limit or offset goes through newest_first, which reads unsorted rows and orders
 * them in memory; a listing with either is sorted by SQLite. Both paths must give the same order,
 * so kNewestFirst and newer() have to change together.
 */
#include "solvaro/database/media_queries.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace solvaro {
namespace {

// media_files columns read into a MediaFile: the twenty strict ones first,
// in the order their faults are reported, then the eleven lenient ones.
enum Column : int {
  // Each value is also the index into kColumnNames and at_, so a new entry needs its name at the
  // same position there. kColumnCount sizes both arrays and has to stay last.
  kId,
  kTenantId,
  kUserId,
  kFilename,
  kOriginalFilename,
  kFileType,
  kMimeType,
  kFileSize,
  kFilePath,
  kThumbnailPath,
  kTitle,
  kDescription,
  kTags,
  kJobId,
  kPhase,
  kLocation,
  kIsFavorite,
  kQualityStatus,
  kCreatedAt,
  kUpdatedAt,
  kCloudFilename,
  kCloudUrl,
  kLat,
  kLong,
  kHeading,
  kAltitudeM,
  kAccuracyM,
  kHeadingAccuracy,
  kUploadedAt,
  kManifestPath,
  kCapturedAt,
  kColumnCount
};

// A name missing from this list would not stop the build: the array's last entry would be null and
// the names after the gap would belong to the wrong columns.
constexpr std::array<const char*, kColumnCount> kColumnNames = {"id",
                                                                "tenant_id",
                                                                "user_id",
                                                                "filename",
                                                                "original_filename",
                                                                "file_type",
                                                                "mime_type",
                                                                "file_size",
                                                                "file_path",
                                                                "thumbnail_path",
                                                                "title",
                                                                "description",
                                                                "tags",
                                                                "job_id",
                                                                "phase",
                                                                "location",
                                                                "is_favorite",
                                                                "quality_status",
                                                                "created_at",
                                                                "updated_at",
                                                                "cloud_filename",
                                                                "cloud_url",
                                                                "lat",
                                                                "long",
                                                                "heading",
                                                                "altitude_m",
                                                                "accuracy_m",
                                                                "heading_accuracy",
                                                                "uploaded_at",
                                                                "manifest_path",
                                                                "captured_at"};

// Where each column sits in a result; located once per statement, so a long
// list does not look names up row by row.
class MediaFileColumns {
 public:
  // A column the result lacks is noted as -1 instead of failing here, so that read() can decide: a
  // strict column then fails the row, a lenient one leaves its field without a value.
  static MediaFileColumns locate(const sqlite::Row& row) {
    MediaFileColumns columns;
    for (int c = 0; c < kColumnCount; ++c) columns.at_[c] = row.column(kColumnNames[c]).value_or(-1);
    return columns;
  }

  // Fills `f` from the row; the first column that cannot be read fails it.
  core::Result<void> read(const sqlite::Row& row, MediaFile& f) const {
    TRY(text(row, kId, f.id));
    TRY(text(row, kTenantId, f.tenant_id));
    TRY(text(row, kUserId, f.user_id));
    TRY(text(row, kFilename, f.filename));
    TRY(text(row, kOriginalFilename, f.original_filename));
    TRY(text(row, kFileType, f.file_type));
    TRY(text(row, kMimeType, f.mime_type));
    f.file_size = TRY(row.int64(TRY(need(kFileSize))));
    TRY(text(row, kFilePath, f.file_path));
    TRY(opt_text(row, kThumbnailPath, f.thumbnail_path));
    TRY(opt_text(row, kTitle, f.title));
    TRY(opt_text(row, kDescription, f.description));
    TRY(opt_text(row, kTags, f.tags));
    TRY(opt_text(row, kJobId, f.job_id));
    TRY(opt_text(row, kPhase, f.phase));
    TRY(opt_text(row, kLocation, f.location));
    f.is_favorite = TRY(row.flag(TRY(need(kIsFavorite))));
    TRY(text(row, kQualityStatus, f.quality_status));
    TRY(text(row, kCreatedAt, f.created_at));
    TRY(text(row, kUpdatedAt, f.updated_at));
    // From here on, neither a missing column nor an unreadable value fails the row; the field
    // simply stays without a value.
    lenient_text(row, kCloudFilename, f.cloud_filename);
    lenient_text(row, kCloudUrl, f.cloud_url);
    f.lat = lenient_real(row, kLat);
    f.long_ = lenient_real(row, kLong);
    f.heading = lenient_real(row, kHeading);
    f.altitude_m = lenient_real(row, kAltitudeM);
    f.accuracy_m = lenient_real(row, kAccuracyM);
    f.heading_accuracy = lenient_real(row, kHeadingAccuracy);
    lenient_text(row, kUploadedAt, f.uploaded_at);
    lenient_text(row, kManifestPath, f.manifest_path);
    lenient_text(row, kCapturedAt, f.captured_at);
    return {};
  }

 private:
  // The check comes at the moment of reading, so faults surface in read()'s order. With at_[kTags]
  // at -1, the message is "Invalid column name: tags".
  core::Result<int> need(Column c) const {
    if (at_[c] < 0) return core::fail(fmt::format("Invalid column name: {}", kColumnNames[c]));
    return at_[c];
  }
  // Texts are copied from the row straight into the record.
  core::Result<void> text(const sqlite::Row& row, Column c, std::string& out) const {
    // The view must be copied at once: SQLite's column memory is good only until the statement
    // steps on.
    out = TRY(row.text_view(TRY(need(c))));
    return {};
  }
  core::Result<void> opt_text(const sqlite::Row& row, Column c, std::optional<std::string>& out) const {
    // NULL leaves `out` as it was instead of clearing it, so read() expects a fresh record, which
    // both of its callers pass.
    if (const auto text = TRY(row.opt_text_view(TRY(need(c))))) out.emplace(*text);
    return {};
  }
  void lenient_text(const sqlite::Row& row, Column c, std::optional<std::string>& out) const {
    if (at_[c] < 0) return;
    // The outer test drops a failed read, the inner one a NULL; both leave `out` alone.
    if (const auto text = row.opt_text_view(at_[c]); text && *text) out.emplace(**text);
  }
  std::optional<double> lenient_real(const sqlite::Row& row, Column c) const {
    if (at_[c] < 0) return std::nullopt;
    // The fallback turns a failed read into the same empty value that NULL gives.
    return row.opt_real(at_[c]).value_or(std::nullopt);
  }

  std::array<int, kColumnCount> at_{};
};

// Serves any query whose first column is one integer, sums included. An aggregate without GROUP BY
// yields one row even over an empty table, so the 0 only unwraps the optional.
core::Result<std::int64_t> count(Database& db, const char* sql, std::initializer_list<sqlite::Param> params) {
  auto value = TRY(db.connection().query_row<std::int64_t>(
      sql, params, [](const sqlite::Row& row) { return row.int64(0); }));
  return value.value_or(0);
}

// Reads every row of a "SELECT *" of media_files into `rows`; all or
// nothing (the first row that cannot be read fails the list).
core::Result<void> read_media_files(Database& db, const std::string& sql,
                                    const std::vector<sqlite::Param>& params, std::vector<MediaFile>& rows) {
  auto stmt = TRY(db.connection().prepare(sql));
  TRY(stmt.bind(params));
  std::optional<MediaFileColumns> columns;
  while (TRY(stmt.step())) {
    // Located on the first row, so an empty result never looks for columns and cannot fail for a
    // missing one.
    if (!columns) columns = MediaFileColumns::locate(stmt.row());
    // The record is appended before it is read, so after a failure `rows` ends in a half-filled
    // one. Both callers discard the vector in that case.
    TRY(columns->read(stmt.row(), rows.emplace_back()));
  }
  return {};
}

core::Result<std::vector<MediaFile>> media_file_list(Database& db, const std::string& sql,
                                                     const std::vector<sqlite::Param>& params) {
  std::vector<MediaFile> files;
  TRY(read_media_files(db, sql, params, files));
  return files;
}

// Conditions built on this text need the tenant as their first parameter. query_media_files also
// compares against it to see whether a filter was added.
constexpr const char* kTenantRows = "tenant_id = ?1";
constexpr const char* kCountTenantRows = "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1";

// The listing order: newest created_at first, ties by id.
constexpr const char* kNewestFirst = " ORDER BY created_at DESC, id";

// The in-memory twin of kNewestFirst. Times are compared as text, which follows the clock as long
// as they share one format and offset. Two rows of the same created_at with ids "a" and "b" come
// out as "a", "b".
bool newer(const MediaFile& a, const MediaFile& b) {
  const int by_time = a.created_at.compare(b.created_at);
  return by_time != 0 ? by_time > 0 : a.id < b.id;
}

// How newest_first reads the rows: `table` is "media_files", or the same
// with "NOT INDEXED" when most rows match; `expected` rows get room at once.
struct Scan {
  const char* table = "media_files";
  std::size_t expected = 0;
};

// Every row of media_files matching `where`, in the listing order. SQLite's
// sorter would write out and decode each whole row again; the rows are read
// last stored first, which is commonly the listing order already, and
// otherwise ordered here, comparing bytes as SQLite does.
core::Result<std::vector<MediaFile>> newest_first(Database& db, const std::string& where,
                                                  const std::vector<sqlite::Param>& params, Scan scan) {
  std::vector<MediaFile> files;
  files.reserve(scan.expected);
  const std::string select = fmt::format("SELECT * FROM {} WHERE {}", scan.table, where);
  // The first error is dropped on purpose, because this pass meets rows in another order. If
  // rowids 7 and 3 are both unreadable and 3 has the newer created_at, this pass stops at 7, while
  // the sorted query reports 3, as the paged listing would.
  if (!read_media_files(db, select + " ORDER BY rowid DESC", params, files)) {
    // The sorted query fails on the same row as a listing in order would.
    return media_file_list(db, "SELECT * FROM media_files WHERE " + where + kNewestFirst, params);
  }
  // One pass over neighbours spares the sort when rows were stored oldest first.
  if (std::is_sorted(files.begin(), files.end(), newer)) return files;

  // Sorting pointers swaps addresses instead of whole records with all their strings; each record
  // is then moved just once. `files` must not grow or shrink while the pointers are in use.
  std::vector<MediaFile*> order;
  order.reserve(files.size());
  for (MediaFile& file : files) order.push_back(&file);
  std::sort(order.begin(), order.end(), [](const MediaFile* a, const MediaFile* b) { return newer(*a, *b); });
  std::vector<MediaFile> sorted;
  sorted.reserve(order.size());
  for (MediaFile* file : order) sorted.push_back(std::move(*file));
  return sorted;
}

}  // namespace

// Looks up every column name on each call, which suits a query of a single row; lists go through
// read_media_files.
core::Result<MediaFile> media_file_from_row(const sqlite::Row& row) {
  MediaFile file;
  TRY(MediaFileColumns::locate(row).read(row, file));
  return file;
}

// The values follow the column list one for one, thirty of each. uploaded_at is not among them,
// although the decoder reads it, so a value in f.uploaded_at is not stored. Without a conflict
// clause, a clash with a unique key is returned as an error and the existing row stays.
core::Result<void> insert_media_file(Database& db, const MediaFile& f) {
  TRY(db.connection().execute(
      "INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type,\n"
      "file_size, file_path, thumbnail_path, title, description, tags, job_id, phase, location,\n"
      "is_favorite, quality_status, created_at, updated_at, cloud_filename, cloud_url, lat, long,\n"
      "heading, altitude_m, accuracy_m, heading_accuracy, manifest_path, captured_at)\n"
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20,\n"
      "?21, ?22, ?23, ?24, ?25, ?26, ?27, ?28, ?29, ?30)",
      {f.id,
       f.tenant_id,
       f.user_id,
       f.filename,
       f.original_filename,
       f.file_type,
       f.mime_type,
       f.file_size,
       f.file_path,
       f.thumbnail_path,
       f.title,
       f.description,
       f.tags,
       f.job_id,
       f.phase,
       f.location,
       f.is_favorite,
       f.quality_status,
       f.created_at,
       f.updated_at,
       f.cloud_filename,
       f.cloud_url,
       f.lat,
       f.long_,
       f.heading,
       f.altitude_m,
       f.accuracy_m,
       f.heading_accuracy,
       f.manifest_path,
       f.captured_at}));
  return {};
}

// An id that belongs to another tenant gives the same empty optional as an unknown one.
core::Result<std::optional<MediaFile>> load_media_file_row(Database& db, std::string_view tenant_id,
                                                           std::string_view media_id) {
  return db.connection().query_row<MediaFile>("SELECT * FROM media_files WHERE tenant_id = ?1 AND id = ?2",
                                              {tenant_id, media_id}, media_file_from_row);
}

core::Result<std::vector<MediaFile>> query_media_files(Database& db, std::string_view tenant_id,
                                                       const MediaFilter& filter) {
  // A bare ? takes the number after the highest used so far, and ?1 is the tenant. Clauses and
  // parameters must therefore be appended in the same order: with a file type and a search, the
  // type is 2 and the pattern fills 3, 4 and 5.
  std::string where = kTenantRows;
  std::vector<sqlite::Param> params{tenant_id};
  if (filter.file_type) {
    where += " AND file_type = ?";
    params.emplace_back(*filter.file_type);
  }
  if (filter.job_id) {
    where += " AND job_id = ?";
    params.emplace_back(*filter.job_id);
  }
  // An empty job id counts as unassigned just like NULL, the same test media_stats uses for
  // unassigned_photos.
  if (filter.unassigned_only.value_or(false)) where += " AND (job_id IS NULL OR job_id = '')";
  if (filter.favorites_only.value_or(false)) where += " AND is_favorite = 1";
  std::string pattern;
  if (filter.search) {
    where += " AND (original_filename LIKE ? OR title LIKE ? OR description LIKE ?)";
    // LIKE ignores case for ASCII letters, so "roof" finds "Roof view 3". A NULL title or
    // description does not hide a row that matches in another column.
    pattern = "%" + *filter.search + "%";
    params.insert(params.end(), 3, sqlite::Param(pattern));
  }
  if (!filter.limit && !filter.offset) {
    // The tenant's rows bound the list: counted first (from the index alone),
    // none moves while the list grows. When they are most of the table, the
    // whole tenant's list reads the table straight, which SQLite, without
    // statistics, cannot know: it would take the index.
    const std::int64_t rows = TRY(count(db, kCountTenantRows, {tenant_id}));
    // The count ignores the other filters, so for a filtered list it is an upper bound and may
    // reserve more than is filled.
    Scan scan{.expected = static_cast<std::size_t>(rows)};
    // The text comparison comes first, so the whole table is counted only for an unfiltered list.
    // With 600 of 1,000 rows, 1,200 exceeds 1,000 and the table is read directly; with exactly 500
    // it does not, and SQLite keeps its own choice.
    if (where == kTenantRows && rows * 2 > TRY(count(db, "SELECT COUNT(*) FROM media_files", {}))) {
      scan.table = "media_files NOT INDEXED";
    }
    return newest_first(db, where, params, scan);
  }
  // SQLite takes OFFSET only after a LIMIT; -1 is "no limit".
  std::string sql = "SELECT * FROM media_files WHERE " + where + kNewestFirst;
  sql += fmt::format(" LIMIT {}", filter.limit.value_or(-1));
  // An offset of 20 without a limit becomes " LIMIT -1 OFFSET 20".
  if (filter.offset) sql += fmt::format(" OFFSET {}", *filter.offset);
  return media_file_list(db, sql, params);
}

core::Result<std::vector<MediaFile>> list_phase_media_files(Database& db, std::string_view tenant_id,
                                                            std::string_view job_id, std::string_view phase) {
  // The default Scan reserves nothing and leaves the choice of index to SQLite.
  return newest_first(db, "tenant_id = ?1 AND job_id = ?2 AND phase = ?3", {tenant_id, job_id, phase}, {});
}

// Each figure is a statement of its own. A file type other than the three named counts towards
// total_files and the size only, so the three need not add up to the total.
core::Result<MediaStats> media_stats(Database& db, std::string_view tenant_id) {
  MediaStats s;
  s.total_files = TRY(count(db, kCountTenantRows, {tenant_id}));
  s.total_photos = TRY(count(
      db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'photo'", {tenant_id}));
  s.total_documents = TRY(count(
      db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'document'", {tenant_id}));
  s.total_compliance = TRY(count(
      db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'compliance'", {tenant_id}));
  // SUM over no rows is NULL, which COALESCE turns into 0 for a tenant without files.
  s.total_size_bytes =
      TRY(count(db, "SELECT COALESCE(SUM(file_size), 0) FROM media_files WHERE tenant_id = ?1", {tenant_id}));
  s.favorites_count = TRY(
      count(db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND is_favorite = 1", {tenant_id}));
  // Despite the field's name, compliance files without a job are counted as well.
  s.unassigned_photos = TRY(count(db,
                                  "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type IN "
                                  "('photo', 'compliance') AND (job_id IS NULL OR job_id = '')",
                                  {tenant_id}));
  return s;
}

// An absent field keeps its column. An empty job or phase clears it to NULL, whereas an empty
// title is stored as it is. upload_refused is dropped only on a real change: with job "A" stored,
// sending "A" keeps it and "B" or an empty text clears it, while an empty text on a row that has
// no job keeps it. updated_at moves even if nothing else does, and a media id the tenant does not
// have succeeds without effect.
core::Result<void> update_media_file_metadata(Database& db, std::string_view tenant_id,
                                              std::string_view media_id, const MediaMetadataUpdate& u) {
  // Every expression sees the row as it was before the update, so the
  // refusal test compares the new job and phase with the old ones.
  TRY(
      db.connection().execute("UPDATE media_files SET\n"
                              "title = COALESCE(?1, title),\n"
                              "description = COALESCE(?2, description),\n"
                              "tags = COALESCE(?3, tags),\n"
                              "file_type = COALESCE(?4, file_type),\n"
                              "job_id = CASE WHEN ?5 = '' THEN NULL ELSE COALESCE(?5, job_id) END,\n"
                              "phase = CASE WHEN ?6 = '' THEN NULL ELSE COALESCE(?6, phase) END,\n"
                              "location = COALESCE(?7, location),\n"
                              "upload_refused = CASE\n"
                              "WHEN ?5 IS NOT NULL AND NULLIF(?5, '') IS NOT job_id THEN NULL\n"
                              "WHEN ?6 IS NOT NULL AND NULLIF(?6, '') IS NOT phase THEN NULL\n"
                              "ELSE upload_refused\n"
                              "END,\n"
                              "updated_at = ?8\n"
                              "WHERE tenant_id = ?9 AND id = ?10",
                              {u.title, u.description, u.tags, u.file_type, u.job_id, u.phase, u.location,
                               db.now(), tenant_id, media_id}));
  return {};
}

// Removes the row only; the file at file_path is not touched here. An unknown id, or one of
// another tenant, deletes nothing and still succeeds.
core::Result<void> delete_media_file_row(Database& db, std::string_view tenant_id,
                                         std::string_view media_id) {
  TRY(db.connection().execute("DELETE FROM media_files WHERE tenant_id = ?1 AND id = ?2",
                              {tenant_id, media_id}));
  return {};
}

}  // namespace solvaro
