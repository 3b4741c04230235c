#include "solvaro/database/media_queries.hpp"

#include <fmt/format.h>

#include <array>

namespace solvaro {
namespace {

// media_files columns read into a MediaFile: the twenty strict ones first,
// in the order their faults are reported, then the eleven lenient ones.
enum Column : int {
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
  static MediaFileColumns locate(const sqlite::Row& row) {
    MediaFileColumns columns;
    for (int c = 0; c < kColumnCount; ++c) columns.at_[c] = row.column(kColumnNames[c]).value_or(-1);
    return columns;
  }

  core::Result<MediaFile> read(const sqlite::Row& row) const {
    MediaFile f;
    f.id = TRY(row.text(TRY(need(kId))));
    f.tenant_id = TRY(row.text(TRY(need(kTenantId))));
    f.user_id = TRY(row.text(TRY(need(kUserId))));
    f.filename = TRY(row.text(TRY(need(kFilename))));
    f.original_filename = TRY(row.text(TRY(need(kOriginalFilename))));
    f.file_type = TRY(row.text(TRY(need(kFileType))));
    f.mime_type = TRY(row.text(TRY(need(kMimeType))));
    f.file_size = TRY(row.int64(TRY(need(kFileSize))));
    f.file_path = TRY(row.text(TRY(need(kFilePath))));
    f.thumbnail_path = TRY(row.opt_text(TRY(need(kThumbnailPath))));
    f.title = TRY(row.opt_text(TRY(need(kTitle))));
    f.description = TRY(row.opt_text(TRY(need(kDescription))));
    f.tags = TRY(row.opt_text(TRY(need(kTags))));
    f.job_id = TRY(row.opt_text(TRY(need(kJobId))));
    f.phase = TRY(row.opt_text(TRY(need(kPhase))));
    f.location = TRY(row.opt_text(TRY(need(kLocation))));
    f.is_favorite = TRY(row.flag(TRY(need(kIsFavorite))));
    f.quality_status = TRY(row.text(TRY(need(kQualityStatus))));
    f.created_at = TRY(row.text(TRY(need(kCreatedAt))));
    f.updated_at = TRY(row.text(TRY(need(kUpdatedAt))));
    f.cloud_filename = lenient_text(row, kCloudFilename);
    f.cloud_url = lenient_text(row, kCloudUrl);
    f.lat = lenient_real(row, kLat);
    f.long_ = lenient_real(row, kLong);
    f.heading = lenient_real(row, kHeading);
    f.altitude_m = lenient_real(row, kAltitudeM);
    f.accuracy_m = lenient_real(row, kAccuracyM);
    f.heading_accuracy = lenient_real(row, kHeadingAccuracy);
    f.uploaded_at = lenient_text(row, kUploadedAt);
    f.manifest_path = lenient_text(row, kManifestPath);
    f.captured_at = lenient_text(row, kCapturedAt);
    return f;
  }

 private:
  core::Result<int> need(Column c) const {
    if (at_[c] < 0) return core::fail(fmt::format("Invalid column name: {}", kColumnNames[c]));
    return at_[c];
  }
  std::optional<std::string> lenient_text(const sqlite::Row& row, Column c) const {
    if (at_[c] < 0) return std::nullopt;
    return row.opt_text(at_[c]).value_or(std::nullopt);
  }
  std::optional<double> lenient_real(const sqlite::Row& row, Column c) const {
    if (at_[c] < 0) return std::nullopt;
    return row.opt_real(at_[c]).value_or(std::nullopt);
  }

  std::array<int, kColumnCount> at_{};
};

core::Result<std::int64_t> count(Database& db, const char* sql, std::string_view tenant_id) {
  auto value = TRY(db.connection().query_row<std::int64_t>(
      sql, {tenant_id}, [](const sqlite::Row& row) { return row.int64(0); }));
  return value.value_or(0);
}

// Every row of a "SELECT *" of media_files; all or nothing (the first row
// that cannot be read fails the list).
core::Result<std::vector<MediaFile>> media_file_list(Database& db, const std::string& sql,
                                                     const std::vector<sqlite::Param>& params) {
  auto stmt = TRY(db.connection().prepare(sql));
  TRY(stmt.bind(params));
  std::vector<MediaFile> files;
  std::optional<MediaFileColumns> columns;
  while (TRY(stmt.step())) {
    if (!columns) columns = MediaFileColumns::locate(stmt.row());
    auto file = columns->read(stmt.row());
    if (!file) return std::unexpected(std::move(file).error());
    files.push_back(std::move(*file));
  }
  return files;
}

}  // namespace

core::Result<MediaFile> media_file_from_row(const sqlite::Row& row) {
  return MediaFileColumns::locate(row).read(row);
}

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

core::Result<std::optional<MediaFile>> load_media_file_row(Database& db, std::string_view tenant_id,
                                                           std::string_view media_id) {
  return db.connection().query_row<MediaFile>("SELECT * FROM media_files WHERE tenant_id = ?1 AND id = ?2",
                                              {tenant_id, media_id}, media_file_from_row);
}

core::Result<std::vector<MediaFile>> query_media_files(Database& db, std::string_view tenant_id,
                                                       const MediaFilter& filter) {
  std::string sql = "SELECT * FROM media_files WHERE tenant_id = ?1";
  std::vector<sqlite::Param> params{tenant_id};
  if (filter.file_type) {
    sql += " AND file_type = ?";
    params.emplace_back(*filter.file_type);
  }
  if (filter.job_id) {
    sql += " AND job_id = ?";
    params.emplace_back(*filter.job_id);
  }
  if (filter.unassigned_only.value_or(false)) sql += " AND (job_id IS NULL OR job_id = '')";
  if (filter.favorites_only.value_or(false)) sql += " AND is_favorite = 1";
  std::string pattern;
  if (filter.search) {
    sql += " AND (original_filename LIKE ? OR title LIKE ? OR description LIKE ?)";
    pattern = "%" + *filter.search + "%";
    params.insert(params.end(), 3, sqlite::Param(pattern));
  }
  sql += " ORDER BY created_at DESC";
  // SQLite takes OFFSET only after a LIMIT; -1 is "no limit".
  if (filter.limit || filter.offset) sql += fmt::format(" LIMIT {}", filter.limit.value_or(-1));
  if (filter.offset) sql += fmt::format(" OFFSET {}", *filter.offset);

  return media_file_list(db, sql, params);
}

core::Result<std::vector<MediaFile>> list_phase_media_files(Database& db, std::string_view tenant_id,
                                                            std::string_view job_id, std::string_view phase) {
  return media_file_list(db,
                         "SELECT * FROM media_files WHERE tenant_id = ?1 AND job_id = ?2 AND phase = ?3\n"
                         "ORDER BY created_at DESC",
                         {tenant_id, job_id, phase});
}

core::Result<MediaStats> media_stats(Database& db, std::string_view tenant_id) {
  MediaStats s;
  s.total_files = TRY(count(db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1", tenant_id));
  s.total_photos = TRY(
      count(db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'photo'", tenant_id));
  s.total_documents = TRY(count(
      db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'document'", tenant_id));
  s.total_compliance = TRY(count(
      db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type = 'compliance'", tenant_id));
  s.total_size_bytes =
      TRY(count(db, "SELECT COALESCE(SUM(file_size), 0) FROM media_files WHERE tenant_id = ?1", tenant_id));
  s.favorites_count =
      TRY(count(db, "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND is_favorite = 1", tenant_id));
  s.unassigned_photos = TRY(count(db,
                                  "SELECT COUNT(*) FROM media_files WHERE tenant_id = ?1 AND file_type IN "
                                  "('photo', 'compliance') AND (job_id IS NULL OR job_id = '')",
                                  tenant_id));
  return s;
}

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

core::Result<void> delete_media_file_row(Database& db, std::string_view tenant_id,
                                         std::string_view media_id) {
  TRY(db.connection().execute("DELETE FROM media_files WHERE tenant_id = ?1 AND id = ?2",
                              {tenant_id, media_id}));
  return {};
}

}  // namespace solvaro
