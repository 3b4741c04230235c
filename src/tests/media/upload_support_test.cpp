// What the synchronisation push and the analysis export take from the media
// library: a photo's AI summary, the reading of a stored photo, the stamp of
// export names.
#include "core/tests/error_of.hpp"
#include "solvaro/media/upload_support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/tests/temp_dir.hpp"
#include "solvaro/media/media_naming.hpp"

namespace solvaro::media {
namespace {

using core::testing::error_of;

TEST(UploadSupport, TheAiSummaryOfAStoredAnalysis) {
  // Without a caption, tags or a model name, the summary falls back to photo-analysis as the
  // model. The whole record is compared, so a field that starts being filled in fails here.
  const auto bare = ai_metadata_from_analysis(AnalysisResult{.profile = "auto_classify", .success = true}, "t0");
  EXPECT_EQ(bare, (backend::PhotoPreValidation{
                      .analyzed_at = "t0", .model_used = "photo-analysis", .confidence = 0.85, .is_valid = true}));
  AnalysisResult tagged{.profile = "auto_classify", .success = true};
  tagged.caption = "A boiler";
  tagged.suggested_tags = std::vector<std::string>{"boiler", "cylinder"};
  tagged.model_used = "m1";
  const auto summary = ai_metadata_from_analysis(tagged, "t1");
  EXPECT_EQ(summary.scene_description, "A boiler");
  EXPECT_EQ(summary.model_used, "m1");
  // A tag has no score of its own, so each one becomes an object with the same 0.85 the bare
  // summary carries, in the order of the tags.
  EXPECT_EQ(summary.detected_objects,
            (std::vector<backend::DetectedObject>{{"boiler", 0.85}, {"cylinder", 0.85}}));
  EXPECT_TRUE(summary.issues.empty());
}

TEST(UploadSupport, ReadingAStoredPhoto) {
  core::testing::TempDir dir;
  const auto media = dir.path / "media";
  std::filesystem::create_directories(media / "t1");
  // The unnamed stream closes at the end of the statement, so the bytes are written out before
  // anything reads them.
  std::ofstream(media / "t1" / "a.jpg") << "jpeg";
  std::ofstream(dir.path / "outside") << "secret";
  std::ostringstream err;
  EXPECT_EQ(read_photo_file(media, "t1/a.jpg", "a.jpg", err).value(), (std::vector<std::uint8_t>{'j', 'p', 'e', 'g'}));

  EXPECT_EQ(error_of(read_photo_file(media, "t1/gone.jpg", "Photo 7", err)),
            "Photo 7: the photo file is missing from this device and cannot be uploaded");
  EXPECT_EQ(err.str(), "🗑️ Media file missing: " + (media / "t1/gone.jpg").string() + "\n");

  err.str("");
  // The file one level up does exist, so this answer comes from the path leaving the media
  // directory and not from a missing file.
  EXPECT_EQ(error_of(read_photo_file(media, "../outside", "Photo 8", err)),
            "Photo 8: could not read the photo (Invalid media path)");
  EXPECT_EQ(err.str().rfind("⚠️ Media file read error: ", 0), 0u);
}

TEST(UploadSupport, ExportStamps) {
  // The fraction is cut, not rounded: 09.999 seconds stay 09. Stamps are in UTC, so 23:59:59 at
  // +01:00 below becomes 22:59:59.
  EXPECT_EQ(export_timestamp(core::parse_rfc3339("2025-06-01T12:03:09.999Z").value()), "20250601_120309");
  EXPECT_EQ(export_timestamp(core::parse_rfc3339("1999-12-31T23:59:59+01:00").value()), "19991231_225959");
}

}  // namespace
}  // namespace solvaro::media
