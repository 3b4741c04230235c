// Where media live on the device: the media folder under the application-data
// folder, one sub-folder per tenant, and the relative paths a record keeps
// ("tenant/stored-name"). Every path taken from a record or a request goes
// through here, so no damaged row reaches a file outside the media folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/media/media_file.hpp"

namespace solvaro::media {

// One name that cannot climb or split a path: not empty, at most 255 bytes,
// not "." or "..", without "/", "\", NUL or another control character.
bool is_safe_segment(std::string_view name);

// The most of one media file read whole into memory (a photo for upload or
// analysis, a picked file): real photos and clips stay far below it.
inline constexpr std::size_t kMediaFileCap = std::size_t{512} << 20;

// "media" under the application-data folder, made (0700) when missing.
// Fails with "Failed to create media directory: " and the system's text.
core::Result<std::filesystem::path> ensure_media_dir(const std::filesystem::path& data_folder);

// The file a stored relative path names, only when it lies inside the media
// folder once every link of its folders and the file itself is resolved; the
// path returned keeps the file's own name (a link is the link, not its
// target). Fails with "Invalid media path".
core::Result<std::filesystem::path> resolve_stored_path(const std::filesystem::path& media_dir,
                                                        std::string_view relative);

// Removes the file a stored relative path names; a path outside the media
// folder is skipped and a missing file is no error. Fails with "Failed to
// delete file: " and the system's text.
core::Result<void> remove_stored_file(const std::filesystem::path& media_dir, std::string_view relative);

// Removes the record's thumbnail and manifest, ignoring every failure.
void remove_side_files(const std::filesystem::path& media_dir, const MediaFile& record);

// Removes the record's stored file, then its thumbnail and manifest. A path
// outside the media folder is skipped. Fails with "Failed to delete file: "
// and the system's text when the stored file cannot be removed (the others
// are then left); failures on the other two are ignored.
core::Result<void> remove_media_files(const std::filesystem::path& media_dir, const MediaFile& record);

}  // namespace solvaro::media
