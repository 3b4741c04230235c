// The compression settings (one pair per installation, rows of `settings`),
// the store's own readers of them, and the gallery's media counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/media/media_stats.hpp"

namespace solvaro::media {

inline constexpr std::string_view kCompressionEnabledKey = "media_compression_enabled";
inline constexpr std::string_view kCompressionQualityKey = "media_compression_quality";
inline constexpr std::uint8_t kDefaultQuality = 75;

struct CompressionSettings {
  bool enabled = false;
  std::uint8_t quality = kDefaultQuality;
  friend bool operator==(const CompressionSettings&, const CompressionSettings&) = default;
};
constexpr auto json_record(const CompressionSettings*) {
  using core::json::field;
  using T = CompressionSettings;
  return core::json::record<T>("CompressionSettings", field("enabled", &T::enabled), field("quality", &T::quality));
}

struct CompressionArgs {
  bool enabled = false;
  std::uint8_t quality = 0;
};
constexpr auto json_record(const CompressionArgs*) {
  return core::json::record<CompressionArgs>("CompressionArgs", SOLVARO_ARG(CompressionArgs, enabled),
                                             SOLVARO_ARG(CompressionArgs, quality));
}

// A stored quality: an optional "+", then decimal digits (leading zeros
// allowed) of a number from 0 to 255; none for anything else.
std::optional<std::uint8_t> parse_quality_text(std::string_view text);

// The store's readers: never fail. On only for exactly "true"; the quality
// clamped to 1..100, 75 for a missing or unreadable row.
bool compression_enabled(const MediaLibrary& library);
int compression_quality(const MediaLibrary& library);

core::Result<void> set_compression_settings(MediaLibrary& library, const CompressionArgs& args);
core::Result<CompressionSettings> get_compression_settings(MediaLibrary& library);
core::Result<MediaStats> get_media_stats(MediaLibrary& library);

}  // namespace solvaro::media
