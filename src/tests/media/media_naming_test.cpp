// The names a stored file gets and the capture time it keeps: original
// name, extension, stored name, MIME type, cloud name and the bounds of a
// plausible shutter time.
#include "solvaro/media/media_naming.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solvaro/media/media_paths.hpp"

namespace solvaro::media {
namespace {

// Follows one source path through the naming functions in the order they build on each other: the
// path gives the original name, that gives the extension, and the extension gives the stored name.
TEST(MediaNaming, OriginalNamesExtensionsStoredNamesAndTypes) {
  struct Case {
    std::string source;
    std::string original;
    std::string extension;
    std::string stored_extension;
    std::string mime;
  };
  // A name without a dot counts as its own extension, so "Photo" gives "photo". A trailing dot
  // gives an empty extension, stored as "bin". In "J-PG" the hyphen is dropped for the stored name
  // only, so the type lookup still sees "j-pg" and finds nothing. Paths with no usable last name,
  // and names that are not valid UTF-8, become "unknown".
  const std::vector<Case> cases = {
      {"/home/u/Pictures/IMG_0042.JPG", "IMG_0042.JPG", "jpg", "jpg", "image/jpeg"},
      {"archive.tar.gz", "archive.tar.gz", "gz", "gz", "application/octet-stream"},
      {"Photo", "Photo", "photo", "photo", "application/octet-stream"},
      {"scan.", "scan.", "", "bin", "application/octet-stream"},
      {"my file.J-PG", "my file.J-PG", "j-pg", "jpg", "application/octet-stream"},
      {"report.PDF", "report.PDF", "pdf", "pdf", "application/pdf"},
      {"IMG_1.HEIC", "IMG_1.HEIC", "heic", "heic", "image/heic"},
      {"ÉTÉ.PNG", "ÉTÉ.PNG", "png", "png", "image/png"},
      {"Straße.DOCX", "Straße.DOCX", "docx", "docx",
       "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"dir/a.png/", "a.png", "png", "png", "image/png"},
      {"", "unknown", "unknown", "unknown", "application/octet-stream"},
      {"a/..", "unknown", "unknown", "unknown", "application/octet-stream"},
      {"/", "unknown", "unknown", "unknown", "application/octet-stream"},
      {"bad\xFF.png", "unknown", "unknown", "unknown", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    const std::string original = original_file_name(c.source);
    EXPECT_EQ(original, c.original) << c.source;
    EXPECT_EQ(extension_of(original), c.extension) << c.source;
    EXPECT_EQ(stored_file_name("u", 7, extension_of(original)), "u_7." + c.stored_extension) << c.source;
    EXPECT_EQ(mime_type_for_extension(original), c.mime) << c.source;
  }
  // The check expects an extension already in lower case, as extension_of returns it, so "JPG" is
  // refused.
  for (std::string image : {"jpg", "jpeg", "png", "heic", "heif"}) EXPECT_TRUE(is_image_extension(image));
  for (std::string other : {"webp", "gif", "JPG", ""}) EXPECT_FALSE(is_image_extension(other));
}

// The text must be a valid RFC 3339 time, because the result is taken without a check.
core::Timestamp at(std::string_view text) {
  return core::parse_rfc3339(text).value();
}

// The name is a type code, "PIC", a phase letter and the capture time in UTC. Type and phase are
// matched without regard to case, and hyphen and underscore are equal in the phase. An unknown or
// missing type gives PHOTO, and an unknown or missing phase gives X.
TEST(MediaNaming, CloudNamesFromInstallationTypePhaseAndCaptureTime) {
  struct Case {
    std::optional<std::string> type, phase;
    std::string name;
  };
  const core::Timestamp shot = at("2025-06-01T12:03:09Z");
  const std::vector<Case> cases = {
      {"Solar", "pre_install", "SOLAR_PIC_P_20250601_120309.jpg"},
      {"Air_Source_Heat_Pump", "Mid-Install", "ASHP_PIC_M_20250601_120309.jpg"},
      {"electric_storage_heaters", "POST", "ESH_PIC_A_20250601_120309.jpg"},
      {"hhp", "mid", "HHP_PIC_M_20250601_120309.jpg"},
      {"LOFT_INSULATION", "post-install", "LOFT_PIC_A_20250601_120309.jpg"},
      {"ventilation", "pre-install", "VENT_PIC_P_20250601_120309.jpg"},
      {"dmev", "survey", "DMEV_PIC_X_20250601_120309.jpg"},
      {"heat_pump", std::nullopt, "PHOTO_PIC_X_20250601_120309.jpg"},
      {std::nullopt, "pre", "PHOTO_PIC_P_20250601_120309.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(generated_cloud_file_name(c.type, c.phase, shot), c.name) << c.name;
  }
}

// The span runs from the start of 2020 to two minutes after the store time, both ends included.
// With a store time of 12:00:00, 12:02:00 is kept and one nanosecond more is not.
TEST(MediaNaming, ShutterTimesOutsideThePlausibleSpanFallBackToTheStoreTime) {
  const core::Timestamp stored = at("2025-06-01T12:00:00Z");
  struct Case {
    std::optional<std::string> given;
    core::Timestamp kept;
    std::string warning;
  };
  // An absent or empty time falls back silently; one that was given but cannot be used also prints
  // a warning. 13:03:09+01:00 is 12:03:09 in UTC, 189 seconds after the store time and so past the
  // limit of 120.
  const std::vector<Case> cases = {
      {std::nullopt, stored, ""},
      {"", stored, ""},
      {"2025-06-01T13:03:09+01:00", stored, "is not plausible"},
      {"2025-06-01T12:02:00Z", at("2025-06-01T12:02:00Z"), ""},
      {"2025-06-01T12:02:00.000000001Z", stored, "is not plausible"},
      {"2025-06-01T12:02:01Z", stored, "is not plausible"},
      {"2020-01-01T00:00:00Z", at("2020-01-01T00:00:00Z"), ""},
      {"2019-12-31T23:59:59Z", stored, "is not plausible"},
      {"yesterday", stored, "unreadable (not an RFC 3339 time)"},
  };
  for (const auto& c : cases) {
    std::ostringstream warn;
    EXPECT_EQ(capture_time(c.given, stored, warn), c.kept) << c.given.value_or("(none)");
    if (c.warning.empty()) {
      EXPECT_EQ(warn.str(), "") << c.given.value_or("(none)");
    } else {
      EXPECT_EQ(warn.str(), "⚠️ Shutter time " + *c.given + " " + c.warning + "; using the time it was saved\n")
          << *c.given;
    }
  }
  // An offset is kept as the instant it names.
  std::ostringstream quiet;
  // 13:01 at one hour ahead is 12:01 in UTC, inside the span. Compared by its local digits it
  // would have been an hour too late.
  EXPECT_EQ(capture_time("2025-06-01T13:01:00+01:00", stored, quiet), at("2025-06-01T12:01:00Z"));
}

TEST(MediaPaths, SafeSegments) {
  // Besides separators and the two dot names, control characters are refused, DEL among them. The
  // limit is 255 bytes, tested from both sides here and below.
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", std::string("a\0b", 3), "tab\there", "del\x7F",
                          std::string(256, 'x')}) {
    EXPECT_FALSE(is_safe_segment(bad)) << bad;
  }
  // Dots are harmless unless they are the whole of "." or "..", so "a..b" and "..." pass, as do
  // letters outside ASCII.
  for (const std::string& good : std::vector<std::string>{"t1", "a..b", "...", "photo.jpg", std::string(255, 'x'), "ÉTÉ"}) {
    EXPECT_TRUE(is_safe_segment(good)) << good;
  }
}

}  // namespace
}  // namespace solvaro::media
