/*
 * Keeps the compression switch and quality as texts under two settings keys, and answers the media
 * figures of the signed-in tenant. The settings have two kinds of reader: compression_enabled and
 * compression_quality turn a failed lock or lookup into "off" or the default quality, while the
 * functions returning a Result pass such failures on to their caller.
 */
#include "solvaro/media/settings_commands.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/media/media_command_table.hpp"

namespace solvaro::media {
namespace {

// Only the exact text "true" is on; a missing value, "TRUE" or "1" is off.
bool reads_as_on(const std::optional<std::string>& value) {
  return value && *value == "true";
}

}  // namespace

// Accepts digits with one optional leading plus, up to 255; an empty text or a lone "+" gives
// none. The limit is tested after each digit, so the number cannot overflow however long the text
// is: "300" runs through 3 and 30 and is refused at 300.
std::optional<std::uint8_t> parse_quality_text(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

bool compression_enabled(const MediaLibrary& library) {
  auto db = library.db->lock();
  if (!db) return false;
  auto value = get_setting(**db, kCompressionEnabledKey);
  return value && reads_as_on(*value);
}

int compression_quality(const MediaLibrary& library) {
  std::optional<std::uint8_t> quality;
  if (auto db = library.db->lock()) {
    if (auto value = get_setting(**db, kCompressionQualityKey); value && *value) quality = parse_quality_text(**value);
  }
  // An unreadable text falls back to the default, while a readable one is pulled into range: "0"
  // gives 1 and "200" gives 100.
  return std::clamp<int>(quality.value_or(kDefaultQuality), 1, 100);
}

core::Result<void> set_compression_settings(MediaLibrary& library, const CompressionArgs& args) {
  auto db = TRY(library.db->lock());
  TRY(set_setting(*db, kCompressionEnabledKey, args.enabled ? "true" : "false"));
  // Clamped before it is stored, so the log line shows the stored number: 150 is kept as 100.
  const int quality = std::clamp<int>(args.quality, 1, 100);
  TRY(set_setting(*db, kCompressionQualityKey, std::to_string(quality)));
  library.say(fmt::format("⚙️ Compression settings updated: enabled={}, quality={}", args.enabled, quality));
  return {};
}

core::Result<CompressionSettings> get_compression_settings(MediaLibrary& library) {
  auto db = TRY(library.db->lock());
  const auto enabled = TRY(get_setting(*db, kCompressionEnabledKey));
  const auto quality = TRY(get_setting(*db, kCompressionQualityKey));
  std::optional<std::uint8_t> read;
  if (quality) read = parse_quality_text(*quality);
  // Reports the stored number without clamping, so a stored "0" shows as 0 here while
  // compression_quality answers 1.
  return CompressionSettings{.enabled = reads_as_on(enabled), .quality = read.value_or(kDefaultQuality)};
}

core::Result<MediaStats> get_media_stats(MediaLibrary& library) {
  // The tenant is settled before the database is locked, so a call without one fails without
  // taking the lock.
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  return media_stats(*db, tenant);
}

MEDIA_SETTINGS_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media
