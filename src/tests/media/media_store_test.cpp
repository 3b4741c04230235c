// Adding files to the media library through the two upload commands: what
// the record, the files, the manifest, the job placeholder and the queue row
// hold; the recompression's lines and its exactness; everything refused
// before anything is written; the picker scope and the upload cache.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/json/record.hpp"
#include "core/tests/error_of.hpp"
#include "media_fixture.hpp"
#include "solvaro/media/image_codec.hpp"
#include "solvaro/media/recompression.hpp"
#include "solvaro/media/upload_commands.hpp"
#include "solvaro/media/upload_manifest_file.hpp"
#include "test_images.hpp"

namespace solvaro::media {
namespace {

using core::testing::error_of;

namespace fs = std::filesystem;

using testing::make_png;
using testing::pattern;

// A success gives "ok", so a refusal test that unexpectedly stores a file fails with a readable
// difference instead of asking a success for its error.
std::string error_of(const core::Result<MediaFile>& result) {
  return result ? "ok" : result.error().message;
}

std::string base64(const std::string& bytes) {
  return core::base64_encode(bytes, core::kBase64Standard);
}

// The input behind most tests here. The job id makes the file a candidate for the queue, type and
// phase lead to the ASHP and M of the cloud name, and the capture time is 12:03:09 in UTC, before
// the fixture's 12:10:00 and so plausible.
MediaUploadInput job_photo() {
  return core::json::from_text<MediaUploadInput>(
             R"({"file_type":"photo","job_id":"J1","phase":"Mid-Install","installation_type":"Air_Source_Heat_Pump",)"
             R"("captured_at":"2025-06-01T13:03:09+01:00"})")
      .value();
}

// Runs uploads against the fixture's library. Compression stays off until a test calls
// compression(true), so by default the stored bytes can be compared with the bytes sent.
class MediaStore : public testing::MediaTest {
 protected:
  // Encodes the raw bytes first, since the command takes base64 text; tests of malformed base64
  // have to call the command themselves.
  core::Result<MediaFile> upload(const std::string& bytes, const std::string& name, MediaUploadInput input) {
    return upload_media_file_base64(library_, {.file_data = base64(bytes), .original_filename = name, .input = input});
  }
  // Writes the exact text "true" or "false", because the reader takes nothing but "true" as on.
  void compression(bool on) {
    sql(std::string("INSERT OR REPLACE INTO settings (key, value) VALUES ('media_compression_enabled', '") +
        (on ? "true" : "false") + "')");
  }
  // A picture of one flat value, 40 by 30 with three samples a pixel, which makes 3600 samples.
  const std::string png_ = make_png({.width = 40, .height = 30, .samples = std::vector<std::uint8_t>(40 * 30 * 3, 9)});
};

// Checks one upload in every place it leaves a trace: the returned record, the file and its
// permissions, the manifest, the job placeholder, the queue row and the printed line.
TEST_F(MediaStore, AJobPhotoIsStoredRecordedManifestedAndQueued) {
  auto file = upload(png_, "dir/a.png", job_photo());
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(file->id, "00000000-0000-4000-8000-000000000002");  // not the id in the stored name
  // The first generated id goes into the stored name together with the clock in whole seconds; the
  // second becomes the record's id.
  EXPECT_EQ(file->filename, "00000000-0000-4000-8000-000000000001_1748779800.png");
  EXPECT_EQ(file->original_filename, "a.png");
  EXPECT_EQ(file->file_path, "t1/" + file->filename);
  EXPECT_EQ(file->manifest_path, "t1/" + file->filename + ".json");
  EXPECT_EQ(file->mime_type, "image/png");
  EXPECT_EQ(file->file_size, static_cast<std::int64_t>(png_.size()));
  // The cloud name ends in .jpg although the file is a PNG, and its time is the capture time in
  // UTC, not the time of upload.
  EXPECT_EQ(file->cloud_filename, "ASHP_PIC_M_20250601_120309.jpg");
  EXPECT_EQ(file->captured_at, "2025-06-01T12:03:09+00:00");
  EXPECT_EQ(file->created_at, "2025-06-01T12:10:00+00:00");
  EXPECT_EQ(file->updated_at, file->created_at);
  EXPECT_EQ(file->quality_status, "pending");

  EXPECT_EQ(slurp(media() / file->file_path), png_);
  struct stat info {};
  ASSERT_EQ(::stat((media() / file->file_path).c_str(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: the file is open to
  // its owner alone, and so is the tenant's folder below.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((media() / "t1").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // The expected manifest is a template; the values that change with the run or with the test
  // picture are filled in before the texts are compared byte for byte.
  std::string golden = slurp(std::string(TEST_SOURCE_DIR) + "/media/golden_upload_manifest.json");
  for (auto [key, value] : {std::pair{"${ID}", file->id}, std::pair{"${FILENAME}", file->filename},
                            std::pair{"${CREATED_AT}", file->created_at},
                            std::pair{"${FILE_SIZE}", std::to_string(png_.size())}}) {
    // Replaces the first occurrence, so each key should stand once in the template. A key that is
    // missing makes replace throw out_of_range, so a changed template cannot go unnoticed.
    golden.replace(golden.find(key), std::string_view(key).size(), value);
  }
  EXPECT_EQ(slurp(media() / *file->manifest_path), golden);

  EXPECT_EQ(rows("SELECT id, tenant_id, address FROM jobs"), std::vector<std::string>{"J1|t1|Pending sync"});
  // The queue row carries the whole record as serialized from the returned file, so the returned
  // and the queued versions must agree in every field.
  EXPECT_EQ(rows("SELECT tenant_id, table_name, record_id, operation, data FROM sync_queue"),
            std::vector<std::string>{"t1|media_files|" + file->id + "|CREATE|" + serialize_media_file(*file)});
  EXPECT_EQ(rows("SELECT id, job_id FROM media_files"), std::vector<std::string>{file->id + "|J1"});
  EXPECT_EQ(out_.str(), "📷 Media file stored: a.png (" + std::to_string(png_.size()) + " bytes) - queued for sync\n");
}

TEST_F(MediaStore, FilesWithoutAJobAreNeitherQueuedNorGivenAPlaceholder) {
  // The two fragments complete the same JSON, once with no job_id at all and once with an empty
  // one; both must end up as no job.
  for (const char* job : {R"()", R"(,"job_id":"")"}) {
    auto file = upload("%PDF-1.4", "report.PDF",
                       core::json::from_text<MediaUploadInput>(std::string(R"({"file_type":"document","tags":["a","b"])") +
                                                               job + "}")
                           .value());
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->tags, R"(["a","b"])");
    EXPECT_EQ(file->job_id, std::nullopt) << job;  // an empty job is stored as none
    EXPECT_EQ(file->mime_type, "application/pdf");
    // With no installation type, phase or capture time the name uses its fallbacks: PHOTO, X and
    // the store time 12:10:00.
    EXPECT_EQ(file->cloud_filename, "PHOTO_PIC_X_20250601_121000.jpg");
    EXPECT_EQ(file->captured_at, file->created_at);
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sync_queue"), std::vector<std::string>{"0"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM jobs"), std::vector<std::string>{"0"});
  // Both rows must hold NULL; an empty text would not be found by IS NULL and the count would fall
  // short of 2.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files WHERE job_id IS NULL"), std::vector<std::string>{"2"});
  EXPECT_NE(out_.str().find("📷 Media file stored locally (unassigned, not queued): report.PDF\n"), std::string::npos);
}

// A trigger makes the insert fail, and the trigger's own text must reach the caller. names_in also
// gives an empty list for a folder that does not exist, so the check allows either an empty tenant
// folder or none.
TEST_F(MediaStore, ARecordTheDatabaseRefusesLeavesNoFiles) {
  sql("CREATE TRIGGER refuse BEFORE INSERT ON media_files BEGIN SELECT RAISE(ABORT, 'refused here'); END");
  auto file = upload(png_, "a.png", job_photo());
  EXPECT_EQ(error_of(file), "The photo could not be saved: refused here");
  EXPECT_EQ(names_in(media() / "t1"), std::vector<std::string>{});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sync_queue"), std::vector<std::string>{"0"});
}

// The queue row matters less than the record: when it fails, the upload still succeeds and the
// record stays, and the failure appears as a warning on the error stream.
TEST_F(MediaStore, AQueueRowThatCannotBeWrittenOnlyWarns) {
  sql("CREATE TRIGGER refuse BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'queue full'); END");
  auto file = upload(png_, "a.png", job_photo());
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files"), std::vector<std::string>{"1"});
  EXPECT_EQ(err_.str(), "⚠️ " + file->id + " stored but not queued (queue full); the next sync queues it\n");
}

TEST_F(MediaStore, RefusalsComeBeforeAnythingIsWritten) {
  struct Case {
    std::string tenant;
    std::string base64;
    std::string input;
    std::string error;
  };
  const std::string ok = base64(png_);
  // The offsets count from zero: the space in "not base64!" is symbol 32 at offset 3. "QQ" lacks
  // its padding. In "QR==" the R leaves bits set that belong to no byte, so it is refused although
  // its length is right.
  const std::vector<Case> cases = {
      {"t1", "not base64!", R"({"file_type":"photo"})", "Failed to decode base64 data: Invalid symbol 32, offset 3."},
      {"t1", "QQ", R"({"file_type":"photo"})", "Failed to decode base64 data: Invalid padding"},
      {"t1", "QR==", R"({"file_type":"photo"})", "Failed to decode base64 data: Invalid last symbol 82, offset 1."},
      {"t1", ok, R"({"file_type":"photo","cloud_filename":"a/b.jpg"})", "Invalid cloud file name"},
      {"t1", ok, R"({"file_type":"photo","cloud_filename":".."})", "Invalid cloud file name"},
      {"t1", ok, R"({"file_type":"photo","cloud_filename":"x\u0001.jpg"})", "Invalid cloud file name"},
      {"a/b", ok, R"({"file_type":"photo"})", "Invalid tenant id for media storage"},
      {"..", ok, R"({"file_type":"photo"})", "Invalid tenant id for media storage"},
      {"a\\b", ok, R"({"file_type":"photo"})", "Invalid tenant id for media storage"},
      {"", ok, R"({"file_type":"photo"})", "Invalid tenant id for media storage"},
  };
  for (const auto& c : cases) {
    sign_in(c.tenant);
    auto file = upload_media_file_base64(
        library_,
        {.file_data = c.base64, .original_filename = "a.png", .input = core::json::from_text<MediaUploadInput>(c.input).value()});
    EXPECT_EQ(error_of(file), c.error) << c.tenant << " " << c.input;
    // The whole media folder is checked, not just one tenant's, so a refusal that left even an
    // empty tenant folder behind would show.
    EXPECT_EQ(names_in(media()), std::vector<std::string>{}) << c.error;
  }
  sign_out();
  EXPECT_EQ(error_of(upload(png_, "a.png", job_photo())), "Not authenticated");

  sign_in("t1");
  // An empty cloud name is a choice and is kept, whereas an absent one gets a generated name.
  auto kept = upload(png_, "a.png", core::json::from_text<MediaUploadInput>(R"({"file_type":"photo","cloud_filename":""})").value());
  ASSERT_TRUE(kept) << kept.error().message;
  EXPECT_EQ(kept->cloud_filename, "");
}

// Returns what the command printed, or an empty text when it could not be started; the exit status
// is not looked at, so callers must check for empty output.
std::string run_tool(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // The character is held in an int so that the byte 0xFF in picture data is not taken for EOF.
  // The pipe is tested first, which keeps fgetc from being called on null.
  for (int c; pipe != nullptr && (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
  if (pipe != nullptr) ::pclose(pipe);
  return out;
}

// A flat picture shrinks well, so the recompressed version is the one stored. Name, type and size
// must then describe the WebP and not the PNG that was sent.
TEST_F(MediaStore, WithCompressionOnAPhotoBecomesAnExactLosslessWebp) {
  compression(true);
  const std::string png =
      make_png({.width = 64, .height = 48, .samples = std::vector<std::uint8_t>(64 * 48 * 3, 200)});
  auto file = upload(png, "photo.png", job_photo());
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(file->mime_type, "image/webp");
  EXPECT_TRUE(file->filename.ends_with(".webp"));
  const std::string webp = slurp(media() / file->file_path);
  EXPECT_EQ(file->file_size, static_cast<std::int64_t>(webp.size()));
  EXPECT_LT(webp.size(), png.size());
  const std::string percent = percent_of(webp.size(), png.size());
  // The printed sizes are the real ones of this run, so the expected text is built from them. The
  // saved share is worked out from the difference in bytes, not by taking the first percentage
  // from 100.
  EXPECT_EQ(out_.str(),
            fmt::format("🔧 Compression enabled (quality: 75)\n"
                        "📦 Compression: {0} bytes → {1} bytes ({2}%)\n"
                        "✅ Compressed photo.png → {1} bytes ({2}% of original)\n"
                        "💾 Saved {3} bytes ({4}%) through compression\n"
                        "📷 Media file stored: photo.png ({1} bytes) - queued for sync\n",
                        png.size(), webp.size(), percent, png.size() - webp.size(),
                        percent_of(png.size() - webp.size(), png.size())));

  // The stored picture is the source's, pixel for pixel, by tools of their own.
  std::ofstream(dir() / "source.png", std::ios::binary) << png;
  const std::string stored = (media() / file->file_path).string();
  const std::string expected = run_tool("pngtopnm " + (dir() / "source.png").string() + " 2>/dev/null");
  // Error output is discarded above, so without this check two missing tools would give two empty
  // texts, and those would compare as equal.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(run_tool("dwebp -quiet -ppm -o - " + stored + " 2>/dev/null"), expected);
}

// Compression is an attempt that may fail without failing the upload: the bytes received are
// stored, the type still follows the name, and one line says why.
TEST_F(MediaStore, WithCompressionOnWhatCannotShrinkOrDecodeIsStoredAsReceived) {
  compression(true);
  const DecodedImage noise{.width = 64, .height = 64, .channels = 3, .pixels = pattern(64 * 64 * 3)};
  const std::vector<std::uint8_t> jpeg = encode_jpeg(noise, 50).value();
  const std::string bomb = [] {
    std::string png = make_png({.width = 1, .height = 1, .samples = {1, 2, 3}});
    // In a PNG the width starts at byte 16 and the height at byte 20, high byte first. Setting the
    // high byte turns 1 into 16,777,216 + 1. The header's checksum no longer matches, so the
    // expected message also shows that the size is judged first.
    png[16] = png[20] = 0x01;  // 16,777,217 pixels a side
    return png;
  }();
  struct Case {
    std::string name, bytes, mime, reason;
  };
  const std::vector<Case> cases = {
      {"shot.jpg", std::string(jpeg.begin(), jpeg.end()), "image/jpeg", "Compression would increase file size"},
      {"IMG_1.HEIC", "....ftypheic", "image/heic",
       "Failed to load image for compression: The image format could not be determined"},
      {"bomb.png", bomb, "image/png",
       "Failed to load image for compression: Image of 16777217x16777217 pixels is larger than 100 megapixels or "
       "65535 pixels a side"},
  };
  for (const auto& c : cases) {
    // The printed lines pile up in one stream; emptying it ties the line found below to this case.
    out_.str("");
    auto file = upload(c.bytes, c.name, job_photo());
    ASSERT_TRUE(file) << file.error().message;
    EXPECT_EQ(file->mime_type, c.mime) << c.name;
    EXPECT_EQ(slurp(media() / file->file_path), c.bytes) << c.name;
    EXPECT_NE(out_.str().find("⚠️ Compression skipped for " + c.name + ": " + c.reason + "\n"), std::string::npos)
        << out_.str();
  }
}

// Both refusals, for a file the page may not read and for a missing session, must come before the
// copy, which is why the cache is looked at after each.
TEST_F(MediaStore, APickedFileIsCopiedToTheCacheAndStored) {
  const fs::path picked = dir() / "picked" / "photo.JPG";
  fs::create_directories(picked.parent_path());
  std::ofstream(picked, std::ios::binary) << png_;
  auto refused = upload_media_file(library_, {.source_path = picked.string(), .input = job_photo()});
  EXPECT_EQ(error_of(refused), "Only a file chosen in the photo picker can be added");
  EXPECT_EQ(names_in(dir() / "cache" / "upload_cache"), std::vector<std::string>{});

  // From here on the file may be read, so the next refusal can come only from the missing session.
  host_.readable.insert(picked);
  sign_out();
  EXPECT_EQ(error_of(upload_media_file(library_, {.source_path = picked.string(), .input = job_photo()})),
            "Not authenticated");
  EXPECT_EQ(names_in(dir() / "cache" / "upload_cache"), std::vector<std::string>{});

  sign_in("t1");
  auto file = upload_media_file(library_, {.source_path = picked.string(), .input = job_photo()});
  ASSERT_TRUE(file) << file.error().message;
  EXPECT_EQ(file->original_filename, "photo.JPG");
  EXPECT_TRUE(file->filename.ends_with(".jpg"));
  // The copy is still there after the upload. It carries the first id, so the two refused attempts
  // used none, and its time is in milliseconds where the stored name has seconds. The copy keeps
  // the extension as .JPG, while the stored name has it in lower case.
  EXPECT_EQ(names_in(dir() / "cache" / "upload_cache"),
            std::vector<std::string>{"upload_00000000-0000-4000-8000-000000000001_1748779800000.JPG"});

  // The missing file has to be allowed first; otherwise the picker's refusal would hide the read
  // error.
  host_.readable.insert(dir() / "gone.png");
  auto missing = upload_media_file(library_, {.source_path = (dir() / "gone.png").string(), .input = job_photo()});
  EXPECT_EQ(error_of(missing), "Failed to read source file '" + (dir() / "gone.png").string() +
                                   "': No such file or directory. On Android, this may be a permission issue or "
                                   "the file may have been moved. Try selecting the file again.");
}

TEST_F(MediaStore, CopiesOlderThanAnHourArePrunedByTheNextPick) {
  const fs::path cache = dir() / "cache" / "upload_cache";
  fs::create_directories(cache);
  // The limit itself is kept: a copy of exactly 3600 seconds stays and one of 3601 goes.
  for (auto [name, age] : {std::pair{"old", 3601}, std::pair{"recent", 10}, std::pair{"hour", 3600}}) {
    std::ofstream(cache / name) << name;
    // The file times are counted back from the fixture's fixed clock, because that is the time the
    // library compares them with; the machine's own time would put the ages off.
    const struct utimbuf times{kNowSeconds - age, kNowSeconds - age};
    ASSERT_EQ(::utime((cache / name).c_str(), &times), 0);
  }
  fs::create_directories(cache / "folder");
  prune_upload_cache(library_);
  EXPECT_EQ(names_in(cache), (std::vector<std::string>{"folder", "hour", "recent"}));
}

}  // namespace
}  // namespace solvaro::media
