/*
 * Checks the JSON text of phase manifests in both directions against one golden file.
 * golden_manifest() builds in memory the record that the golden text stands for; one test writes
 * that record and compares bytes, the next parses the golden text and compares records, then does
 * the same through the compact form. The remaining tests use short inline texts to pin down what
 * makes a manifest unreadable and how a lone id is taken from a different kind of manifest. The
 * tests share no changing state, so their order does not matter.
 */
#include "solvaro/media/phase_manifest.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "core/json/reader.hpp"
#include "core/tests/error_of.hpp"

namespace solvaro {
namespace {

using core::testing::error_of;

// Built from the source directory given at compile time, so the golden file is found whatever the
// working directory is.
const std::filesystem::path kHere = std::filesystem::path(TEST_SOURCE_DIR) / "media";

// Binary mode keeps the bytes as they are for the exact comparison. A file that cannot be opened
// gives an empty string, not an error.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The manifest the golden file holds; the NaN longitude is written as null.
PhaseManifest golden_manifest(double first_longitude) {
  // Every member is set, with a quote, a line break and non-ASCII characters in the texts to
  // exercise escaping. The second detected object has neither a confidence nor a box.
  ManifestPhotoEntry full{
      .file_id = "6f1c2a4e-8b7d-4c3e-9a10-2b3c4d5e6f70",
      .filename = "6f1c2a4e-8b7d-4c3e-9a10-2b3c4d5e6f70_1772356500.jpg",
      .cloud_filename = "J-1042_post_install_inverter.jpg",
      .original_filename = "IMG_2231.JPG",
      .file_size = 3456789,
      .mime_type = "image/jpeg",
      .created_at = "2026-03-01T09:10:00+00:00",
      .analyzed_at = "2026-03-01T10:02:30.125+00:00",
      .quality_acceptable = true,
      .quality_issues = {"slight_blur", "glare"},
      .quality_reason = "Label \"SN-77\" readable",
      .is_relevant = true,
      .equipment_visible = {"inverter"},
      .relevance_reason = "Inverter and isolator visible",
      .caption = "Inverter on the garage wall\nwith isolator",
      .tags = {"inverter", "garage"},
      .detected_objects = {{"inverter", 0.93, {120, 340, 610, 720}}, {"isolator", std::nullopt, {}}},
      .overlay_address = "12 Mill Lane, Leeds",
      .overlay_postcode = "LS6 2AB",
      .overlay_latitude = 53.8201,
      .overlay_longitude = first_longitude,
      .overlay_gps_accuracy = "±4 m",
      .overlay_altitude = "61 m",
      .overlay_compass = "212° SW",
      .overlay_installer = "Sam Okafor",
      .overlay_timestamp = "01/03/2026 09:09",
      .raw_gemini_response = R"({"quality":{"ok":true}})",
  };
  // Most optional members are left unset. The quality verdict is false while the relevance verdict
  // is absent, so the two states are kept apart.
  ManifestPhotoEntry bare{
      .file_id = "m2",
      .filename = "m2_1772356800.png",
      .original_filename = "meter.png",
      .mime_type = "image/png",
      .created_at = "2026-03-01T09:20:00+00:00",
      .quality_acceptable = false,
      .overlay_latitude = -0.5,
      .overlay_longitude = 1.0,
  };
  return {
      .job_id = "J-1042",
      .phase = "post_install",
      .generated_at = "2026-03-01T09:15:00+00:00",
      .updated_at = "2026-03-01T10:02:30.125+00:00",
      .tenant_id = "greenfield",
      .total_photos = 2,
      .photos_passing_quality = 1,
      .photos_relevant = 1,
      .photos = {full, bare},
  };
}

TEST(PhaseManifest, FileTextMatchesTheGoldenByteForByte) {
  const std::string golden = read_file(kHere / "golden_phase_manifest.json");
  // Catches a missing golden file, which read_file() returns as empty text, before the comparison.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(serialize_phase_manifest(golden_manifest(std::numeric_limits<double>::quiet_NaN())), golden);
}

TEST(PhaseManifest, FileAndCompactFormsReadBackAsTheSameRecord) {
  const std::string golden = read_file(kHere / "golden_phase_manifest.json");
  // NaN never equals itself, so a record holding it could not pass the equality checks. Any finite
  // longitude would do, because it is reset below to match the null in the file.
  const PhaseManifest expected = golden_manifest(0);
  PhaseManifest without_longitude = expected;
  without_longitude.photos[0].overlay_longitude.reset();

  auto from_file = phase_manifest_from_json(golden);
  ASSERT_TRUE(from_file) << from_file.error().message;
  EXPECT_EQ(*from_file, without_longitude);

  // The page's reply: the same members and values in one compact line, or null.
  const std::string compact = core::json::to_text(std::optional<PhaseManifest>(*from_file));
  EXPECT_EQ(compact, core::json::to_text(*core::json::parse(golden)));
  EXPECT_EQ(phase_manifest_from_json(compact), from_file);
  EXPECT_EQ(core::json::to_text(std::optional<PhaseManifest>()), "null");
}

TEST(PhaseManifest, OneBadEntryMakesTheWholeManifestUnreadable) {
  const std::string head =
      R"({"job_id":"J","phase":"p","generated_at":"g","updated_at":"u","tenant_id":"t","total_photos":3,)"
      R"("photos_passing_quality":0,"photos_relevant":0,"photos":[)";
  auto entry = [](const std::string& id, bool with_mime) {
    return R"({"file_id":")" + id + R"(","filename":"f","original_filename":"o","file_size":1,)" +
           (with_mime ? R"("mime_type":"image/jpeg",)" : "") +
           R"("created_at":"c","quality_issues":[],"equipment_visible":[],"tags":[],"detected_objects":[]})";
  };
  // The control case: the same pieces without a fault are accepted. The head says three photos
  // while two are listed, so reading does not check the total against the entries.
  const std::string good = head + entry("a", true) + "," + entry("b", true) + "]}";
  ASSERT_TRUE(phase_manifest_from_json(good));

  // Two good entries before the faulty one do not save the manifest.
  auto third_lacks_mime = phase_manifest_from_json(head + entry("a", true) + "," + entry("b", true) + "," +
                                                   entry("c", false) + "]}");
  ASSERT_FALSE(third_lacks_mime);
  EXPECT_TRUE(third_lacks_mime.error().message.starts_with("missing field `mime_type` at line 1 column "));

  auto trailing_comma = phase_manifest_from_json(head + entry("a", true) + ",]}");
  ASSERT_FALSE(trailing_comma);
  EXPECT_TRUE(trailing_comma.error().message.starts_with("trailing comma at line 1 column "));
}

TEST(ManifestIdOnly, TakesOnlyTheIdOfAnUploadManifest) {
  auto id = manifest_id_only_from_json(R"({
  "version": 1,
  "id": "6f1c2a4e",
  "sensor": {"lat": 53.8, "heading": null},
  "tags": ["a", {"deep": [1, 2]}]
})");
  ASSERT_TRUE(id) << id.error().message;
  EXPECT_EQ(id->id, "6f1c2a4e");
  // Column 13 is the closing brace, where the object ends and the absence of `id` is known.
  EXPECT_EQ(error_of(manifest_id_only_from_json(R"({"version":1})")),
            "missing field `id` at line 1 column 13");
  // The object ends at column 10; the stray x after the space is at column 12.
  EXPECT_EQ(error_of(manifest_id_only_from_json(R"({"id":"a"} x)")),
            "trailing characters at line 1 column 12");
}

}  // namespace
}  // namespace solvaro
