#include "solvaro/media/ai/stored_photo.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "solvaro/database/media_queries.hpp"
#include "solvaro/media/media_paths.hpp"

namespace solvaro::media::ai {
namespace {

std::expected<std::vector<std::uint8_t>, std::error_code> read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(std::error_code(errno, std::generic_category()));
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::unexpected(std::error_code(errno, std::generic_category()));
  return bytes;
}

}  // namespace

core::Result<std::vector<std::uint8_t>> analysis_error_text(
    std::expected<std::vector<std::uint8_t>, std::error_code> read) {
  if (!read) return core::fail("Failed to read file: " + read.error().message());
  return *std::move(read);
}

core::Result<std::filesystem::path> media_dir(MediaLibrary& library) {
  return TRY(library.host->data_folder()) / "media";
}

core::Result<StoredPhoto> read_stored_photo(MediaLibrary& library, const std::filesystem::path& media_dir,
                                            std::string_view tenant_id, std::string_view file_id,
                                            std::string_view not_image) {
  std::optional<MediaFile> record;
  {
    auto db = TRY(library.db->lock());
    record = TRY(load_media_file_row(*db, tenant_id, file_id));
  }
  if (!record) return core::fail("Media file not found");
  if (!record->mime_type.starts_with("image/")) return core::fail(std::string(not_image));
  auto path = resolve_stored_path(media_dir, record->file_path);
  if (!path) return core::fail("Failed to read file: " + path.error().message);
  auto bytes = TRY(analysis_error_text(read_whole(*path)));
  return StoredPhoto{*std::move(record), std::move(bytes)};
}

}  // namespace solvaro::media::ai
