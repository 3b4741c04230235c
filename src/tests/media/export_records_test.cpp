// The analysis export lines (compact, one per line) and the upload manifest
// kept beside each photo (pretty), byte for byte.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../written_cases.hpp"
#include "core/json/record.hpp"
#include "solvaro/media/export_lines.hpp"
#include "solvaro/media/phase_manifest.hpp"
#include "solvaro/media/upload_manifest.hpp"

namespace solvaro {
namespace {

// Unset optionals are written as null instead of being left out, so each line of a kind has the
// same keys. An empty object list is written as [] and not as null.
TEST(ExportLines, WriteEveryKeyInOrderWithAnEmptyListForNoObjects) {
  // Each entry holds a label, the text produced and the text expected. The second entry covers the
  // extremes: the largest 32-bit width must print as 4294967295 and not as a negative number, a
  // height of 0 must stay apart from null, and backslashes in the path are doubled. In the caption
  // entry the line break is escaped, which keeps the record on one line of the export.
  testing::expect_written({
      {"detection line without objects",
       core::json::to_text(DetectionExportLine{.image_path = "/data/media/acme/a.jpg",
                                               .image_id = "a",
                                               .profile = "object_detection",
                                               .analyzed_at = "t"}),
       R"({"image_path":"/data/media/acme/a.jpg","image_id":"a","job_id":null,"image_width":null,)"
       R"("image_height":null,"objects":[],"profile":"object_detection","analyzed_at":"t"})"},
      {"detection line with objects",
       core::json::to_text(
           DetectionExportLine{.image_path = "C:\\media\\a.jpg",
                               .image_id = "a",
                               .job_id = "j1",
                               .image_width = std::numeric_limits<std::uint32_t>::max(),
                               .image_height = 0,
                               .objects = {{.label = "panel", .confidence = 0.25, .box_2d = {1, -2, 3, 4}},
                                           {.label = "inverter", .confidence = std::nullopt, .box_2d = {}}},
                               .profile = "segmentation",
                               .analyzed_at = "t"}),
       R"({"image_path":"C:\\media\\a.jpg","image_id":"a","job_id":"j1","image_width":4294967295,)"
       R"("image_height":0,"objects":[{"label":"panel","confidence":0.25,"box_2d":[1,-2,3,4]},)"
       R"({"label":"inverter","confidence":null,"box_2d":[]}],"profile":"segmentation","analyzed_at":"t"})"},
      {"caption line",
       core::json::to_text(DescriptionExportLine{.image_path = "p",
                                                 .image_id = "a",
                                                 .caption = "Line one\nline two",
                                                 .tags = {"roof", "solar"},
                                                 .profile = "scene_description",
                                                 .analyzed_at = "t"}),
       R"({"image_path":"p","image_id":"a","job_id":null,"caption":"Line one\nline two",)"
       R"("tags":["roof","solar"],"profile":"scene_description","analyzed_at":"t"})"},
  });
}

// Base record for both manifest tests, which change copies of it. Tags are set to an empty list,
// which is not the same as unset, while the cloud filename, title, description and some sensor
// fields stay unset so that their null form is checked.
UploadManifest stored_photo() {
  // The schema and app versions are not given here, yet they appear in the expected text, so they
  // come from the type's own defaults. Changing those defaults breaks the exact comparison below.
  return {.id = "6f1c2a4e",
          .tenant_id = "acme",
          .user_id = "u1",
          .original_filename = "IMG_0001.HEIC",
          .filename = "6f1c2a4e.jpg",
          .file_type = "photo",
          .mime_type = "image/jpeg",
          .file_size = 2048,
          .job_id = "j1",
          .phase = "pre_install",
          .tags = std::vector<std::string>{},
          .sensor = {.latitude = 53.8,
                     .longitude = -1.55,
                     .heading = 270.0,
                     .heading_source = "device_orientation",
                     .location_label = "Leeds"},
          .captured_at = "2026-12-13T09:00:00.123+00:00",
          .created_at = "2026-12-13T09:00:01+00:00"};
}

TEST(UploadManifest, FileTextIsTwoSpaceIndentedWithEveryKeyAndAnEmptyListAsBrackets) {
  // The whole text is compared, so key order, indentation and the missing final line break are all
  // fixed. Whole-number doubles keep their decimal, as in 270.0, and the empty list stays on one
  // line even in the pretty layout.
  EXPECT_EQ(core::json::to_text(stored_photo(), core::json::Layout::pretty), R"({
  "schema_version": 1,
  "app_version": "0.1.0",
  "id": "6f1c2a4e",
  "tenant_id": "acme",
  "user_id": "u1",
  "original_filename": "IMG_0001.HEIC",
  "filename": "6f1c2a4e.jpg",
  "cloud_filename": null,
  "file_type": "photo",
  "mime_type": "image/jpeg",
  "file_size": 2048,
  "job_id": "j1",
  "phase": "pre_install",
  "title": null,
  "description": null,
  "tags": [],
  "sensor": {
    "latitude": 53.8,
    "longitude": -1.55,
    "accuracy_m": null,
    "altitude_m": null,
    "heading": 270.0,
    "heading_accuracy": null,
    "heading_source": "device_orientation",
    "location_label": "Leeds"
  },
  "captured_at": "2026-12-13T09:00:00.123+00:00",
  "created_at": "2026-12-13T09:00:01+00:00"
})");
}

TEST(UploadManifest, TagsListOneTextALineOrNullAndTheUploadReadsTheIdBack) {
  UploadManifest tagged = stored_photo();
  tagged.tags = std::vector<std::string>{"roof", "south"};
  UploadManifest unreadable_tags = stored_photo();
  // Resetting the optional makes the tags null, where the base record's empty list would give [].
  unreadable_tags.tags.reset();
  // JSON has no way to write infinity, so the value has to become null for the file to stay
  // parseable.
  unreadable_tags.sensor.altitude_m = std::numeric_limits<double>::infinity();

  const std::string tagged_text = core::json::to_text(tagged, core::json::Layout::pretty);
  // The fragment runs on to the sensor key in order to pin the closing bracket's indentation and
  // the comma after it.
  EXPECT_NE(tagged_text.find("  \"tags\": [\n    \"roof\",\n    \"south\"\n  ],\n  \"sensor\""),
            std::string::npos)
      << tagged_text;
  const std::string untagged_text = core::json::to_text(unreadable_tags, core::json::Layout::pretty);
  EXPECT_NE(untagged_text.find("  \"tags\": null,\n"), std::string::npos) << untagged_text;
  // Four spaces place this key inside the sensor object, one level below the tags.
  EXPECT_NE(untagged_text.find("    \"altitude_m\": null,\n"), std::string::npos) << untagged_text;

  // Reading the id back must work whether the tags are a list or null, since the upload needs
  // nothing else from the text here.
  for (const std::string& text : {tagged_text, untagged_text}) {
    auto id = manifest_id_only_from_json(text);
    // Stops the test on failure because the next line dereferences the result.
    ASSERT_TRUE(id) << id.error().message;
    EXPECT_EQ(id->id, "6f1c2a4e");
  }
}

}  // namespace
}  // namespace solvaro
