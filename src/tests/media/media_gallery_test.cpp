// The gallery commands and the compression settings over a real database and
// media folder: edits, favourites, cloud names, deletion that keeps a row and
// its files together, the path of a stored file, the settings' readers and
// the counts; another tenant's record behaves like a missing one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base64.hpp"
#include "core/tests/error_of.hpp"
#include "media_fixture.hpp"
#include "solvaro/media/gallery_commands.hpp"
#include "solvaro/media/settings_commands.hpp"
#include "solvaro/media/upload_commands.hpp"
#include "solvaro/media/upload_manifest_file.hpp"

namespace solvaro::media {
namespace {

namespace fs = std::filesystem;

using core::testing::error_of;

// Adds two shortcuts to the shared fixture: add() sends a small file through the real upload
// command, so its record, stored file, manifest and job row exist before a gallery command runs,
// and setting() writes a settings row directly, so that a test can store text the setter would
// never produce.
class MediaGallery : public testing::MediaTest {
 protected:
  // The file's bytes are its own name, so "a.jpg" is stored as five bytes of text and sizes can be
  // worked out from names. By default it is a photo of job J1, which also leaves a placeholder row
  // for J1 in jobs.
  MediaFile add(const std::string& name, const std::string& input = R"({"file_type":"photo","job_id":"J1"})") {
    auto file = upload_media_file_base64(library_, {.file_data = core::base64_encode(name, core::kBase64Standard),
                                                    .original_filename = name,
                                                    .input = core::json::from_text<MediaUploadInput>(input).value()});
    EXPECT_TRUE(file) << file.error().message;
    return *file;
  }
  // Replaces an earlier value of the same key, which lets a loop store one text after another.
  // Both texts go into the SQL unescaped, so neither may hold a single quote.
  void setting(const std::string& key, const std::string& value) {
    sql("INSERT OR REPLACE INTO settings (key, value) VALUES ('" + key + "', '" + value + "')");
  }
};

// An absent field leaves its column alone, while an empty one has a meaning of its own: the title
// becomes an empty text, the tags become [], and the job and the phase become NULL.
TEST_F(MediaGallery, UpdatesChangeOnlyWhatIsGiven) {
  const MediaFile file = add("a.jpg");
  struct Case {
    std::string name;
    UpdateMediaArgs args;
    std::string row;  // title|description|tags|file_type|job_id|phase|location
  };
  // The cases share one record and build on each other, so their order matters: the "d" set in the
  // second case is still expected in the last, and the job cleared there is the J2 set just
  // before.
  const std::vector<Case> cases = {
      {"nothing given", {}, "NULL|NULL|NULL|photo|J1|NULL|NULL"},
      {"empty title kept as text", {.title = "", .description = "d"}, "|d|NULL|photo|J1|NULL|NULL"},
      {"empty tags", {.tags = std::vector<std::string>{}}, "|d|[]|photo|J1|NULL|NULL"},
      {"two tags", {.tags = std::vector<std::string>{"a", "b"}}, R"(|d|["a","b"]|photo|J1|NULL|NULL)"},
      {"new job gets its placeholder", {.job_id = "J2", .phase = "mid"}, R"(|d|["a","b"]|photo|J2|mid|NULL)"},
      {"empty job and phase clear them", {.job_id = "", .phase = "", .location = "Loft"},
       R"(|d|["a","b"]|photo|NULL|NULL|Loft)"},
  };
  // Each case is copied, because the file's id is not known until add() has run and has to be
  // filled in here.
  for (auto c : cases) {
    c.args.file_id = file.id;
    ASSERT_TRUE(update_media_file(library_, c.args)) << c.name;
    EXPECT_EQ(rows("SELECT title, description, tags, file_type, job_id, phase, location FROM media_files"),
              std::vector<std::string>{c.row})
        << c.name;
  }
  // J1 came with the upload and J2 with an update; clearing the record's job afterwards removes
  // neither.
  EXPECT_EQ(rows("SELECT id FROM jobs ORDER BY id"), (std::vector<std::string>{"J1", "J2"}));
  // No record is no error, but the named job is still made sure of.
  EXPECT_TRUE(update_media_file(library_, {.file_id = "missing", .job_id = "J3"}));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM jobs WHERE id = 'J3'"), std::vector<std::string>{"1"});
}

// Toggling returns the new state, so two calls give true and then false. For a record that is
// absent or belongs to another tenant, reading gives an empty value but toggling gives an error.
TEST_F(MediaGallery, FavouritesCloudNamesAndOtherTenants) {
  const MediaFile file = add("a.jpg");
  EXPECT_EQ(toggle_media_favorite(library_, {file.id}), true);
  EXPECT_EQ(toggle_media_favorite(library_, {file.id}), false);
  EXPECT_EQ(error_of(toggle_media_favorite(library_, {"missing"})), "Query returned no rows");

  // The last name is built with its length, 8, because a plain literal would end at the NUL and
  // arrive as a harmless "nul".
  for (const std::string& bad : std::vector<std::string>{"a/b.jpg", "..", "x\\y", std::string("nul\0.jpg", 8)}) {
    EXPECT_EQ(error_of(update_media_cloud_filename(library_, {file.id, bad})), "Invalid cloud file name") << bad;
  }
  // Empty is the exception to the rule for names: it is accepted, and it is stored as an empty
  // text rather than NULL.
  ASSERT_TRUE(update_media_cloud_filename(library_, {file.id, ""}));
  EXPECT_EQ(rows("SELECT cloud_filename FROM media_files"), std::vector<std::string>{""});

  // Only the session changes here; the record of t1 stays in the database. Signing in as t1 again
  // below shows that t2 was refused the record and had not lost or altered it.
  sign_in("t2");
  EXPECT_EQ(get_media_file(library_, {file.id}).value(), std::nullopt);
  EXPECT_EQ(error_of(toggle_media_favorite(library_, {file.id})), "Query returned no rows");
  EXPECT_TRUE(list_media_files(library_, {}).value().empty());
  EXPECT_EQ(get_media_stats(library_).value(), MediaStats{});
  sign_in("t1");
  EXPECT_EQ(get_media_file(library_, {file.id}).value()->original_filename, "a.jpg");
}

// The row and its files go together: a row the database will not give up keeps its file, and a
// file that will not go keeps its row. Each obstacle is cleared before the next step, so the last
// deletion can succeed.
TEST_F(MediaGallery, DeletionRemovesTheRowThenItsFilesOrNeither) {
  const MediaFile file = add("a.jpg");
  const fs::path stored = media() / file.file_path;
  const fs::path manifest = media() / *file.manifest_path;

  // A validation result that points at the photo refuses the row: both stay.
  sql("INSERT INTO validation_results (id, photo_id, job_id, validation_status, validated_at, validated_by, "
      "synced_at) VALUES ('v1', '" + file.id + "', 'J1', 'approved', 'x', 'x', 'x')");
  EXPECT_NE(error_of(delete_media_file(library_, {file.id})), "succeeded");
  EXPECT_TRUE(fs::exists(stored));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files"), std::vector<std::string>{"1"});
  sql("DELETE FROM validation_results");

  // A file that cannot be removed rolls the row back.
  fs::remove(stored);
  // A folder with something in it now stands where the photo was; a plain remove fails on it,
  // which forces the error after the row's deletion has begun.
  fs::create_directories(stored / "inside");
  // Only the start of the message is compared, since the rest depends on the system's own error
  // text.
  EXPECT_EQ(error_of(delete_media_file(library_, {file.id})).rfind("Failed to delete file: ", 0), 0u);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files"), std::vector<std::string>{"1"});
  fs::remove_all(stored);

  // The photo itself is already gone by now, so this also shows that a missing file does not stop
  // the deletion of the row and the manifest.
  ASSERT_TRUE(delete_media_file(library_, {file.id}));
  EXPECT_FALSE(fs::exists(manifest));
  EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files"), std::vector<std::string>{"0"});
  EXPECT_TRUE(delete_media_file(library_, {"unknown"}));
}

// Both stored paths lead to the same file outside the media folder, one by climbing out with "..",
// the other as an absolute path that replaces the media folder when joined to it. The deletion
// still reports success, but must leave that file as it was.
TEST_F(MediaGallery, ADamagedRowNeverReachesOutsideTheMediaFolder) {
  const MediaFile file = add("a.jpg");
  std::ofstream(dir() / "precious") << "keep";
  sql("UPDATE media_files SET file_path = '../precious', manifest_path = '/etc/../" + (dir() / "precious").string() +
      "'");
  ASSERT_TRUE(delete_media_file(library_, {file.id}));
  EXPECT_EQ(slurp(dir() / "precious"), "keep");
}

// A path must be the signed-in tenant's folder followed by one file name. Anything of another
// shape is refused as invalid, before the question of whether the file exists.
TEST_F(MediaGallery, PathsOfStoredFiles) {
  const MediaFile file = add("a.jpg");
  EXPECT_EQ(get_media_file_path(library_, {file.file_path}).value(), (media() / file.file_path).string());
  // The link's name is well formed, so it can be refused only by looking at where it leads, which
  // is the folder above media.
  fs::create_symlink(dir(), media() / "t1" / "escape");
  // "t1/a..jpg" is refused although the two dots sit inside a name; is_safe_segment on its own
  // would accept such a name.
  for (const std::string& bad : std::vector<std::string>{"a.jpg", "t2/" + file.filename, "t1/x/" + file.filename, "t1/", "t1/a\\b.jpg",
                          "t1/a..jpg", "t1/..", "t1/escape"}) {
    EXPECT_EQ(error_of(get_media_file_path(library_, {bad})), "Invalid media path") << bad;
  }
  EXPECT_EQ(error_of(get_media_file_path(library_, {"t1/missing.jpg"})), "File not found: t1/missing.jpg");
  sign_out();
  EXPECT_EQ(error_of(get_media_file_path(library_, {file.file_path})), "Not authenticated");
}

// The two readers share the parsing but not the range: get_compression_settings gives the stored
// number as it is, while compression_quality brings it into 1 to 100. Text that is no number from
// 0 to 255 gives 75 in both.
TEST_F(MediaGallery, CompressionSettingsAsStoredAndAsTheStoreReadsThem) {
  struct Case {
    std::string stored;
    std::uint8_t read;
    int store_reads;
  };
  // "250" fits a byte, so it reads as 250 and the store uses 100; "256" does not fit, so it falls
  // back to 75 instead of being cut to 100. A leading plus or zero is accepted, a leading space is
  // not.
  const std::vector<Case> cases = {{"+80", 80, 80}, {"080", 80, 80}, {"250", 250, 100}, {"0", 0, 1},
                                   {"-5", 75, 75},  {" 80", 75, 75}, {"256", 75, 75},   {"75.0", 75, 75},
                                   {"", 75, 75}};
  for (const auto& c : cases) {
    setting("media_compression_quality", c.stored);
    EXPECT_EQ(get_compression_settings(library_).value().quality, c.read) << c.stored;
    EXPECT_EQ(compression_quality(library_), c.store_reads) << c.stored;
  }
  // Only the exact text "true" switches compression on; capitals or a space count as off.
  for (auto [stored, on] : {std::pair{"true", true}, std::pair{"True", false}, std::pair{"TRUE", false},
                            std::pair{" true", false}}) {
    setting("media_compression_enabled", stored);
    EXPECT_EQ(compression_enabled(library_), on) << stored;
    EXPECT_EQ(get_compression_settings(library_).value().enabled, on) << stored;
  }

  // Unlike the reader, the setter limits the value before storing it: 0 becomes 1 and 255 becomes
  // 100. The printed line shows the number kept, not the one given.
  for (auto [given, kept] : {std::pair{0, "1"}, std::pair{255, "100"}, std::pair{100, "100"}, std::pair{42, "42"}}) {
    out_.str("");
    ASSERT_TRUE(set_compression_settings(library_, {.enabled = false, .quality = static_cast<std::uint8_t>(given)}));
    EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'media_compression_quality'"),
              std::vector<std::string>{kept});
    EXPECT_EQ(out_.str(), std::string("⚙️ Compression settings updated: enabled=false, quality=") + kept + "\n");
  }
  EXPECT_EQ(rows("SELECT value FROM settings WHERE key = 'media_compression_enabled'"),
            std::vector<std::string>{"false"});
  sign_out();  // the settings need nobody signed in
  EXPECT_TRUE(get_compression_settings(library_));
  EXPECT_EQ(error_of(get_media_stats(library_)), "Not authenticated");
}

// Every file is five bytes long, which makes 25 in all. The file of type "other" has no count of
// its own, so the three type counts add up to 4 of 5.
TEST_F(MediaGallery, CountsOfTheTenantsMedia) {
  add("a.jpg");
  add("b.jpg", R"({"file_type":"photo","job_id":""})");
  add("c.jpg", R"({"file_type":"compliance"})");
  add("d.pdf", R"({"file_type":"document"})");
  add("e.bin", R"({"file_type":"other"})");
  sql("UPDATE media_files SET is_favorite = 1 WHERE original_filename = 'a.jpg'");
  // A favourite is a value of exactly 1; this 2 must not be counted.
  sql("UPDATE media_files SET is_favorite = 2 WHERE original_filename = 'b.jpg'");
  // Of the two photos only b.jpg has no job, so the 2 in unassigned_photos takes in one jobless
  // file of another type as well.
  EXPECT_EQ(get_media_stats(library_).value(),
            (MediaStats{.total_files = 5,
                        .total_photos = 2,
                        .total_documents = 1,
                        .total_compliance = 1,
                        .total_size_bytes = 25,
                        .favorites_count = 1,
                        .unassigned_photos = 2}));
}

// Writing a manifest from the saved record must give the text the upload wrote, apart from the
// time of writing. The result holds the path relative to the media folder and the text, and the
// text must match the file on disk.
TEST_F(MediaGallery, ManifestsWrittenAgainFromTheRecord) {
  MediaFile file = add("a.jpg", R"({"file_type":"photo","heading":10,"heading_accuracy":2})");
  const std::string stored = slurp(media() / *file.manifest_path);
  auto written = write_upload_manifest(media(), file, "2026-01-01T00:00:00+00:00");
  ASSERT_TRUE(written) << written.error().message;
  EXPECT_EQ(written->first, *file.manifest_path);
  EXPECT_EQ(written->second, slurp(media() / *file.manifest_path));
  // Only the time of writing differs from the store's own manifest.
  std::string expected = stored;
  // The search runs from the end because the creation time can occur more than once: with no
  // capture time given, captured_at holds the same text. The last occurrence is the time of
  // writing.
  expected.replace(expected.rfind(file.created_at), file.created_at.size(), "2026-01-01T00:00:00+00:00");
  EXPECT_EQ(written->second, expected);
  EXPECT_NE(stored.find(R"("heading_source": "device_orientation")"), std::string::npos);

  // Tags that are not a JSON list are left out of the manifest instead of failing it, and a
  // missing capture time is replaced by the creation time.
  file.tags = "not a list";
  file.captured_at.reset();
  const UploadManifest manifest = manifest_for(file, "now");
  EXPECT_EQ(manifest.tags, std::nullopt);
  EXPECT_EQ(manifest.captured_at, file.created_at);
  // Without the first value there is no source, even when the other two are present.
  EXPECT_EQ(heading_source_for(std::nullopt, 1.0, 2.0), std::nullopt);
  EXPECT_EQ(heading_source_for(1.0, 1.0, 2.0), "gps");

  // The tenant id becomes a folder name, so the backslash must be refused before any folder is
  // made; the last check looks for that folder.
  file.tenant_id = "t\\1";
  EXPECT_EQ(error_of(write_upload_manifest(media(), file, "now")),
            "Refusing to write a manifest for " + file.id + ": unsafe path segment");
  EXPECT_FALSE(fs::exists(media() / "t\\1"));
}

}  // namespace
}  // namespace solvaro::media
