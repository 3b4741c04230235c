/*
 * Finds and removes media files by the relative paths records keep. resolve_stored_path is the
 * gate: removal by a record's path goes through it first, and a path it refuses is skipped.
 * remove_media_files takes the stored file first and touches the side files only once that
 * succeeded.
 */
#include "solvaro/media/media_paths.hpp"

#include <algorithm>
#include <system_error>

#include "core/base/private_folder.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;
namespace {

// True when `inner` is `outer` or lies below it, component by component.
bool lies_within(const fs::path& inner, const fs::path& outer) {
  // Whole components are compared, so "/data/media2" is not within "/data/media", though its text
  // starts the same.
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

// Removes what is at `path` when something is; a missing file is no error.
std::error_code remove_if_there(const fs::path& path) {
  std::error_code error;
  // The error_code form reports failure without throwing, and removes a link itself, not its
  // target.
  fs::remove(path, error);
  return error;
}

}  // namespace

bool is_safe_segment(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Plain char may be signed; without the cast, bytes of 0x80 and above could count as below
    // 0x20 and non-ASCII names would be refused.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
  });
}

core::Result<fs::path> ensure_media_dir(const fs::path& data_folder) {
  fs::path media = data_folder / "media";
  if (auto made = core::create_private_folder(media); !made) {
    return core::fail("Failed to create media directory: " + made.error().message);
  }
  return media;
}

core::Result<fs::path> resolve_stored_path(const fs::path& media_dir, std::string_view relative) {
  std::error_code error;
  // The root is resolved too, so a media folder reached through a link still compares equal to the
  // resolved paths below.
  const fs::path root = fs::weakly_canonical(media_dir, error);
  if (error) return core::fail("Invalid media path");
  // An absolute `relative` replaces media_dir in this join; the lies_within check on its folder
  // then decides.
  const fs::path joined = media_dir / fs::path(relative);
  if (!joined.has_filename() || !is_safe_segment(joined.filename().native())) return core::fail("Invalid media path");
  // Only the parent is resolved here, which keeps the file's own name in the path returned.
  const fs::path folder = fs::weakly_canonical(joined.parent_path(), error);
  if (error || !lies_within(folder, root)) return core::fail("Invalid media path");
  const fs::path file = folder / joined.filename();
  // Follows the last component as well: a link inside the folder that points outside passes the
  // folder check but fails here.
  const fs::path target = fs::weakly_canonical(file, error);
  if (error || !lies_within(target, root) || target == root) return core::fail("Invalid media path");
  return file;
}

core::Result<void> remove_stored_file(const fs::path& media_dir, std::string_view relative) {
  auto file = resolve_stored_path(media_dir, relative);
  // A refused path counts as success, so remove_media_files still goes on to the side files.
  if (!file) return {};
  if (std::error_code error = remove_if_there(*file)) return core::fail("Failed to delete file: " + error.message());
  return {};
}

void remove_side_files(const fs::path& media_dir, const MediaFile& record) {
  for (const auto& extra : {record.thumbnail_path, record.manifest_path}) {
    if (!extra) continue;
    if (auto file = resolve_stored_path(media_dir, *extra)) (void)remove_if_there(*file);
  }
}

core::Result<void> remove_media_files(const fs::path& media_dir, const MediaFile& record) {
  TRY(remove_stored_file(media_dir, record.file_path));
  remove_side_files(media_dir, record);
  return {};
}

}  // namespace solvaro::media
