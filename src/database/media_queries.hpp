// The media_files rows of the media library: store, read, list through a
// filter, count, edit and delete, always within one tenant. A file of another
// tenant behaves exactly as a missing one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_filter.hpp"
#include "solvaro/media/media_stats.hpp"

namespace solvaro {

// Descriptive fields a user may change; absent ones are kept. An empty
// job_id or phase detaches the file from its job or phase.
struct MediaMetadataUpdate {
  std::optional<std::string> title = std::nullopt;
  std::optional<std::string> description = std::nullopt;
  std::optional<std::string> tags = std::nullopt;
  std::optional<std::string> file_type = std::nullopt;
  std::optional<std::string> job_id = std::nullopt;
  std::optional<std::string> phase = std::nullopt;
  std::optional<std::string> location = std::nullopt;
};

// Stores a new row; uploaded_at and upload_refused start NULL. A job_id
// that names no jobs row fails with SQLite's foreign-key error.
core::Result<void> insert_media_file(Database& db, const MediaFile& file);

core::Result<std::optional<MediaFile>> load_media_file_row(Database& db, std::string_view tenant_id,
                                                           std::string_view media_id);

// The tenant's files through the filter, newest created_at first (equal
// times by id); all or nothing (the first row that cannot be read, in that
// order, fails the list). Search text is a LIKE pattern between two "%": its
// own "%" and "_" are wildcards.
core::Result<std::vector<MediaFile>> query_media_files(Database& db, std::string_view tenant_id,
                                                       const MediaFilter& filter);

// The tenant's files of one job filed under one phase (both compared byte
// for byte), newest created_at first (equal times by id), all of them.
core::Result<std::vector<MediaFile>> list_phase_media_files(Database& db, std::string_view tenant_id,
                                                            std::string_view job_id, std::string_view phase);

core::Result<MediaStats> media_stats(Database& db, std::string_view tenant_id);

// Changes the given fields and updated_at. A refusal is lifted only when
// the file really moves to another job or phase.
core::Result<void> update_media_file_metadata(Database& db, std::string_view tenant_id,
                                              std::string_view media_id, const MediaMetadataUpdate& update);

// Deletes the row and its analyses; a validation result pointing at the
// file makes it fail with SQLite's foreign-key error. Files on disk are the
// caller's.
core::Result<void> delete_media_file_row(Database& db, std::string_view tenant_id, std::string_view media_id);

// Reads a "SELECT *" row of media_files by column name. The first twenty
// columns are strict; the eleven added later read as none on any fault.
core::Result<MediaFile> media_file_from_row(const sqlite::Row& row);

}  // namespace solvaro
