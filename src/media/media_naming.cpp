/*
 * Derives the names, MIME type and capture time of a stored file from text and instants. The word
 * tables are searched through look_up with a fallback, so an unknown word still gives a usable
 * name instead of an error. generated_cloud_file_name joins two table codes with the text
 * export_timestamp makes; capture_time likewise falls back, to the store time.
 */
#include "solvaro/media/media_naming.hpp"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <iterator>
#include <memory>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/utf8.hpp"

namespace solvaro::media {
namespace {

// Unicode lower case of valid UTF-8 (the root locale's rules).
std::string lower(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // unique_ptr closes the map on every return path, and does not call the closer when opening gave
  // null.
  std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> map(ucasemap_open("", 0, &status), ucasemap_close);
  if (U_FAILURE(status)) return std::string(text);
  // Lower-casing can lengthen text: "İ" grows from two bytes to three. Three times the input plus
  // 4 leaves room, here 10 bytes.
  std::string out(text.size() * 3 + 4, '\0');
  const int32_t size = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                            static_cast<int32_t>(text.size()), &status);
  // On failure the text comes back in its old case, so a mixed-case word then misses the tables
  // and gets the fallback.
  if (U_FAILURE(status)) return std::string(text);
  // Cuts the padding off, down to the length ICU reports as written.
  out.resize(static_cast<std::size_t>(size));
  return out;
}

using Names = std::span<const std::pair<std::string_view, std::string_view>>;

std::string_view look_up(Names table, std::string_view key, std::string_view otherwise) {
  // The comparison is exact, so callers lower-case the key first. The view returned points into
  // the table or at `otherwise`, and stays valid only as long as that text does.
  for (const auto& [from, to] : table) {
    if (from == key) return to;
  }
  return otherwise;
}

// Keys are lower case and have no dot, the form extension_of returns; a key written otherwise
// would not match.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kMimeTypes{{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"heic", "image/heic"},
    {"heif", "image/heic"},
    {"pdf", "application/pdf"},
    {"doc", "application/msword"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
}};

// Short and long spellings share a code: "loft" and "Loft_Insulation" both end up as LOFT. Keys
// must stay lower case.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kJobCodes{{
    {"esh", "ESH"},
    {"electric_storage_heaters", "ESH"},
    {"hhp", "HHP"},
    {"hybrid_heat_pump", "HHP"},
    {"ashp", "ASHP"},
    {"air_source_heat_pump", "ASHP"},
    {"loft", "LOFT"},
    {"loft_insulation", "LOFT"},
    {"solar", "SOLAR"},
    {"vent", "VENT"},
    {"ventilation", "VENT"},
    {"dmev", "DMEV"},
}};

// Each phase is listed bare, with an underscore and with a hyphen, because look_up does not treat
// the separators as equal.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kPhasePrefixes{{
    {"pre", "PIC_P"},
    {"pre_install", "PIC_P"},
    {"pre-install", "PIC_P"},
    {"mid", "PIC_M"},
    {"mid_install", "PIC_M"},
    {"mid-install", "PIC_M"},
    {"post", "PIC_A"},
    {"post_install", "PIC_A"},
    {"post-install", "PIC_A"},
}};

// 2020-01-01T00:00:00Z: no photo of a job is older than the platform.
constexpr std::int64_t kEarliestCapture = 1'577'836'800;
// A device clock may run a little ahead of ours.
constexpr std::int64_t kCaptureSlackSeconds = 120;

// The table's word for a case-blind key; none given is `otherwise` too.
std::string_view code_for(const std::optional<std::string>& word, Names table, std::string_view otherwise) {
  // "Pre_Install" is lowered to "pre_install" and gives PIC_P; an empty word matches no row and
  // gives `otherwise`.
  return word ? look_up(table, lower(*word), otherwise) : otherwise;
}

}  // namespace

std::string original_file_name(std::string_view source) {
  // Trailing separators and "." components name the folder before them.
  while (!source.empty()) {
    if (source.back() == '/') {
      source.remove_suffix(1);
    } else if (source == "." || source.ends_with("/.")) {
      // Takes off only the dot; the slash before it goes on the next turn. "photos/a.jpg/./"
      // shrinks this way to "photos/a.jpg", whose last component is "a.jpg".
      source.remove_suffix(1);
    } else {
      break;
    }
  }
  const auto slash = source.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? source : source.substr(slash + 1);
  if (last.empty() || last == ".." || !core::is_valid_utf8(last)) return "unknown";
  return std::string(last);
}

std::string extension_of(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  // The last dot decides: "a.tar.GZ" gives "gz", and "photo." gives empty text.
  return lower(dot == std::string_view::npos ? file_name : file_name.substr(dot + 1));
}

bool is_image_extension(std::string_view extension) {
  // Expects lower case, as extension_of returns it. "webp" and "gif" have image MIME types above
  // but do not count here.
  return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "heic" ||
         extension == "heif";
}

std::string stored_file_name(std::string_view uuid, std::int64_t unix_seconds, std::string_view extension) {
  std::string kept;
  // Other characters are dropped, not replaced, so no separator or extra dot reaches the stored
  // name: "p/n.g" becomes "png".
  std::copy_if(extension.begin(), extension.end(), std::back_inserter(kept), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
  if (kept.empty()) kept = "bin";
  return fmt::format("{}_{}.{}", uuid, unix_seconds, kept);
}

std::string mime_type_for_extension(std::string_view file_name) {
  return std::string(look_up(kMimeTypes, extension_of(file_name), "application/octet-stream"));
}

core::Timestamp capture_time(const std::optional<std::string>& captured_at, core::Timestamp stored_at,
                             std::ostream& warn) {
  // An absent or empty time is ordinary and falls back without a warning, unlike an unreadable
  // one.
  if (!captured_at || captured_at->empty()) return stored_at;
  auto read = core::parse_rfc3339(*captured_at);
  if (!read) {
    core::console_line(warn, "solvaro::media", spdlog::level::warn,
                       fmt::format("⚠️ Shutter time {} unreadable ({}); using the time it was saved",
                                   core::log_text(*captured_at), read.error().message));
    return stored_at;
  }
  // Keeping the nanoseconds puts the limit exactly 120 s after storing: for a file stored at
  // second 1'700'000'000, a capture at 1'700'000'120 with the same nanoseconds is kept, one at
  // 1'700'000'121 is not.
  const core::Timestamp latest{stored_at.seconds + kCaptureSlackSeconds, stored_at.nanos};
  if (*read > latest || *read < core::Timestamp{kEarliestCapture, 0}) {
    core::console_line(warn, "solvaro::media", spdlog::level::warn,
                       fmt::format("⚠️ Shutter time {} is not plausible; using the time it was saved",
                                   core::log_text(*captured_at)));
    return stored_at;
  }
  return *read;
}

std::string export_timestamp(core::Timestamp time) {
  const std::time_t seconds = static_cast<std::time_t>(time.seconds);
  std::tm utc{};
  // gmtime_r fills the local `utc`, so threads share no buffer and the device's time zone plays no
  // part.
  gmtime_r(&seconds, &utc);
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 5 print as "202506". Zero padding makes
  // the text sort by time.
  return fmt::format("{:04}{:02}{:02}_{:02}{:02}{:02}", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                     utc.tm_min, utc.tm_sec);
}

std::string generated_cloud_file_name(const std::optional<std::string>& installation_type,
                                      const std::optional<std::string>& phase, core::Timestamp captured) {
  // With neither type nor phase the name reads like "PHOTO_PIC_X_20250601_120309.jpg".
  return fmt::format("{}_{}_{}.jpg", code_for(installation_type, kJobCodes, "PHOTO"),
                     code_for(phase, kPhasePrefixes, "PIC_X"), export_timestamp(captured));
}

}  // namespace solvaro::media
