// The upload manifest beside each stored photo ("{stored name}.json" in the
// tenant's media folder): written by the store, and again from the record
// before each upload, whose bytes travel with the photo.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/result.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/upload_manifest.hpp"

namespace solvaro::media {

// "gps" with a heading, its accuracy and a position; "device_orientation"
// with a heading alone; none without a heading.
std::optional<std::string> heading_source_for(const std::optional<double>& heading,
                                              const std::optional<double>& heading_accuracy,
                                              const std::optional<double>& lat);

// The manifest of a record, stamped `created_at`. Tags come from the
// record's text (none when it is not a JSON list of texts); a record without
// a capture time gives its creation time.
UploadManifest manifest_for(const MediaFile& record, std::string created_at);

// The file's text: pretty JSON, two blanks per level.
std::string manifest_text(const UploadManifest& manifest);

// Writes the record's manifest stamped `now` and answers its path relative
// to the media folder with the bytes written. Fails with "Refusing to write
// a manifest for {id}: unsafe path segment" (nothing written), "Failed to
// create tenant media directory: …", "Failed to write manifest: …" or
// "Failed to read back manifest: …".
core::Result<std::pair<std::string, std::string>> write_upload_manifest(const std::filesystem::path& media_dir,
                                                                        const MediaFile& record,
                                                                        std::string_view now);

}  // namespace solvaro::media
