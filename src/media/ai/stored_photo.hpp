// A stored photo of the signed-in tenant read for the AI: its record is
// looked up under the database lock, its file read after the lock is
// released, so no database user waits on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

struct StoredPhoto {
  MediaFile record;
  std::vector<std::uint8_t> bytes;
};

// "media" under the application-data folder; neither made nor checked.
core::Result<std::filesystem::path> media_dir(MediaLibrary& library);

// A photo read for the AI verification (as core::read_file answers it),
// worded for the page: "Failed to read file: {cause}".
core::Result<std::vector<std::uint8_t>> analysis_error_text(core::Result<std::optional<std::string>> read);

// Fails with "Media file not found" (another tenant's file included),
// `not_image` when the MIME type does not begin with "image/", "Failed to
// read file: {}" (a path outside the media folder included), or the
// database's text.
core::Result<StoredPhoto> read_stored_photo(MediaLibrary& library, const std::filesystem::path& media_dir,
                                            std::string_view tenant_id, std::string_view file_id,
                                            std::string_view not_image);

}  // namespace solvaro::media::ai
