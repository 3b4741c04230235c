/*
 * Loads a media file's record and bytes for the AI, stopping at the first failure. The record's
 * existence and MIME type are checked before its path is resolved and the disk is read.
 */
#include "solvaro/media/ai/stored_photo.hpp"

#include <system_error>

#include "core/base/read_file.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/media/media_paths.hpp"

namespace solvaro::media::ai {

core::Result<std::vector<std::uint8_t>> analysis_error_text(core::Result<std::optional<std::string>> read) {
  if (!read) return core::fail("Failed to read file: " + read.error().message);
  // A successful read without content means the file is absent, so the system's own wording for
  // that is used.
  if (!*read) return core::fail("Failed to read file: " + std::make_error_code(std::errc::no_such_file_or_directory).message());
  return std::vector<std::uint8_t>((*read)->begin(), (*read)->end());
}

core::Result<std::filesystem::path> media_dir(MediaLibrary& library) {
  return TRY(library.host->data_folder()) / "media";
}

core::Result<StoredPhoto> read_stored_photo(MediaLibrary& library, const std::filesystem::path& media_dir,
                                            std::string_view tenant_id, std::string_view file_id,
                                            std::string_view not_image) {
  // Declared outside the block so that it outlives the lock.
  std::optional<MediaFile> record;
  {
    auto db = TRY(library.db->lock());
    record = TRY(load_media_file_row(*db, tenant_id, file_id));
  }
  if (!record) return core::fail("Media file not found");
  if (!record->mime_type.starts_with("image/")) return core::fail(std::string(not_image));
  auto path = resolve_stored_path(media_dir, record->file_path);
  // This failure does not pass through analysis_error_text, so the prefix is added here.
  if (!path) return core::fail("Failed to read file: " + path.error().message);
  auto bytes = TRY(analysis_error_text(core::read_file(*path, kMediaFileCap)));
  return StoredPhoto{*std::move(record), std::move(bytes)};
}

}  // namespace solvaro::media::ai
