// The names and times a stored file gets: its original name and extension,
// the name it is stored under, its MIME type, the instant the photo was
// taken and the name it is to have in cloud storage. Pure: the caller hands
// in the time, the id and where warnings go.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/base/time.hpp"

namespace solvaro::media {

// The last component of a path or name when it has one and it is valid
// UTF-8, else "unknown" (empty, "/", or a name ending in "..").
std::string original_file_name(std::string_view source);

// After the last ".", lower-cased (Unicode); the whole name without a ".".
std::string extension_of(std::string_view file_name);

// "jpg", "jpeg", "png", "heic", "heif": judged by name, not content.
bool is_image_extension(std::string_view extension);

// "{uuid}_{seconds}.{ext}", the extension kept to ASCII letters and digits
// ("bin" when nothing is left).
std::string stored_file_name(std::string_view uuid, std::int64_t unix_seconds, std::string_view extension);

// The MIME type of a file name, by its extension; "application/octet-stream" when unknown.
std::string mime_type_for_extension(std::string_view file_name);

// When the photo was taken: `captured_at` when it reads as RFC 3339 and lies
// between 2020-01-01T00:00:00Z and the store time plus 120 s (both bounds
// included), else the store time, with a "⚠️ Shutter time …" line on `warn`.
core::Timestamp capture_time(const std::optional<std::string>& captured_at, core::Timestamp stored_at,
                             std::ostream& warn);

// "20250601_120309": an instant's UTC date and time, as file names carry it
// (cloud names, the analysis export's files).
std::string export_timestamp(core::Timestamp time);

// "{JOB}_{PHASE}_{YYYYMMDD}_{HHMMSS}.jpg" from the installation type, the
// phase and the capture time in UTC, e.g. "SOLAR_PIC_P_20250601_120309.jpg".
std::string generated_cloud_file_name(const std::optional<std::string>& installation_type,
                                      const std::optional<std::string>& phase, core::Timestamp captured);

}  // namespace solvaro::media
