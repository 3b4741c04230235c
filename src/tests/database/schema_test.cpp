/*
 * Runs the open path of the database against real files and checks the schema, the migration lines
 * it reports, the file permissions and the recovery after a failed upgrade. The fixture shares
 * file_, db_ and lines_ between the steps of a test. A test that needs another starting state
 * drops db_, prepares the file on disk, often through sql(), and then calls open() again. The
 * outcome is read back through scalar() queries, the lines gathered in lines_, or the sqlite3
 * shell as an independent witness.
 */
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "database_fixture.hpp"

namespace solvaro::testing {
namespace {

const std::filesystem::path kHere = std::filesystem::path(TEST_SOURCE_DIR) / "database";

// A file that cannot be opened gives an empty string and no error, so a missing golden file shows
// up as a schema mismatch.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the sqlite3 shell prints for the file, as a user inspecting it sees it.
std::string shell_schema(const std::filesystem::path& file) {
  // The single quotes keep a path with spaces together as one shell argument. The sqlite3 tool has
  // to be on the PATH.
  const std::string command = "sqlite3 '" + file.string() + "' .schema";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  // fread does not terminate the buffer, so the count n decides how much is appended; a count of 0
  // ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose gives the exit status of the shell, so a missing sqlite3 tool fails here and not only
  // as differing text.
  EXPECT_EQ(::pclose(pipe), 0);
  return out;
}

// The order of the columns matters, because the tests compare whole vectors: {"heading"} becomes
// the single line "Migration: Added column heading to media_files".
std::vector<std::string> migration_lines(std::initializer_list<const char*> columns) {
  std::vector<std::string> lines;
  for (const char* c : columns)
    lines.push_back(std::string("Migration: Added column ") + c + " to media_files");
  return lines;
}

using OpenDatabase = DatabaseTest;

TEST_F(OpenDatabase, FreshFileGetsExactlyTheSchemaAndEightMigrationLinesOnce) {
  // Compares the text exactly, so a change in whitespace or in the order of creation also needs a
  // new golden file.
  EXPECT_EQ(shell_schema(file_), read_file(kHere / "golden_schema.sql"));
  // cid counts from 0, so cid >= 25 skips the first 25 columns and leaves the eight that
  // migrations append. A column added later changes this list and the expected lines below.
  EXPECT_EQ(
      scalar("SELECT group_concat(name, ',') FROM pragma_table_info('media_files') WHERE cid >= 25"),
      "heading,altitude_m,accuracy_m,heading_accuracy,manifest_path,uploaded_at,captured_at,upload_refused");
  EXPECT_EQ(scalar("PRAGMA journal_mode"), "wal");

  // SetUp's first open printed the lines; open a fresh file to see them.
  db_.reset();
  // db_ is dropped first, since a connection left open would go on using the deleted file.
  std::filesystem::remove(file_);
  lines_.clear();
  // The opened database is a temporary that ends with this statement, so the checks that follow
  // see only what reached the file.
  ASSERT_TRUE(open());
  EXPECT_EQ(lines_, migration_lines({"heading", "altitude_m", "accuracy_m", "heading_accuracy",
                                     "manifest_path", "uploaded_at", "captured_at", "upload_refused"}));

  // Cleared so that anything found in lines_ afterwards can only come from the second open of the
  // same file.
  lines_.clear();
  const std::string before = shell_schema(file_);
  ASSERT_TRUE(open());
  EXPECT_TRUE(lines_.empty());
  EXPECT_EQ(shell_schema(file_), before);
}

TEST_F(OpenDatabase, FileAndFolderArePrivateToTheUser) {
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder_.path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The write-ahead log holds user data too.
  ASSERT_TRUE(db_->connection().execute("INSERT INTO settings (key, value) VALUES ('k', 'v')", {}));
  // SQLite names the log by adding "-wal" to the file name. The insert above gives it content, and
  // db_ must still be open, because closing the last connection normally removes the log.
  ASSERT_EQ(::stat((file_.string() + "-wal").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OpenDatabase, AnExistingWorldReadableFileIsTightened) {
  db_.reset();
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  ASSERT_TRUE(open());
  struct stat info {};
  ASSERT_EQ(::stat(file_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(OpenDatabase, ForeignKeysAreEnforcedAndQueueIdsNeverReused) {
  auto& c = db_->connection();
  // SQLite usually leaves foreign keys off on a new connection, so this refusal shows that opening
  // the database switched them on.
  auto orphan = c.execute(
      "INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type, "
      "file_size, file_path, job_id, created_at, updated_at) VALUES ('m', 't', 'u', 'f', 'f', 'photo', 'x', "
      "1, "
      "'/f', 'no-such-job', 'c', 'u')",
      {});
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().message, "FOREIGN KEY constraint failed");

  // These inserts take ids 1 and 2. After row 2 is deleted, a plain rowid table would hand out 2
  // again, as it uses the highest present id plus one; here the next id must be 3.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(
        c.execute("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                  "VALUES ('t', 'media_files', 'r', 'CREATE', '{}', datetime('now'))",
                  {}));
  }
  ASSERT_TRUE(c.execute("DELETE FROM sync_queue WHERE id = 2", {}));
  ASSERT_TRUE(
      c.execute("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                "VALUES ('t', 'media_files', 'r', 'CREATE', '{}', datetime('now'))",
                {}));
  EXPECT_EQ(scalar("SELECT MAX(id) FROM sync_queue"), "3");
}

TEST_F(OpenDatabase, OldLayoutGainsAllTwelveColumnsAndOnlyReachedMediaAreBackFilled) {
  db_.reset();
  std::filesystem::remove(file_);
  // Written while db_ is empty, so the old tables and their rows are in place before open() looks
  // at the file.
  sql(read_file(kHere / "old_layout.sql"));
  auto opened = open();
  ASSERT_TRUE(opened) << opened.error().message;
  db_.emplace(std::move(*opened));

  // Four lines more than for a fresh file, whose base table already holds cloud_filename,
  // cloud_url, lat and long.
  EXPECT_EQ(lines_, migration_lines({"cloud_filename", "cloud_url", "lat", "long", "heading", "altitude_m",
                                     "accuracy_m", "heading_accuracy", "manifest_path", "uploaded_at",
                                     "captured_at", "upload_refused"}));
  // The old table ends at cid 20. Adding the four older columns first puts heading at 21 + 4 = 25,
  // the same position as in a fresh file.
  EXPECT_EQ(scalar("SELECT group_concat(name, ',') FROM pragma_table_info('media_files') WHERE cid >= 21"),
            "cloud_filename,cloud_url,lat,long,heading,altitude_m,accuracy_m,heading_accuracy,manifest_path,"
            "uploaded_at,captured_at,upload_refused");
  // The inner ORDER BY makes the joined text predictable. COALESCE is needed because joining NULL
  // with || gives NULL, which group_concat would leave out.
  EXPECT_EQ(scalar("SELECT group_concat(id || '=' || COALESCE(uploaded_at, 'NULL'), ' ') FROM "
                   "(SELECT * FROM media_files ORDER BY id)"),
            "m-approved=2025-01-02T01:00:00+00:00 m-other=NULL m-pending=NULL "
            "m-rejected=2025-01-03T01:00:00+00:00 m-review=2025-01-04T01:00:00+00:00 "
            "m-synced=2025-01-01T01:00:00+00:00");
}

TEST_F(OpenDatabase, FileThatAlreadyHasUploadedAtIsNotBackFilledAgain) {
  db_.reset();
  std::filesystem::remove(file_);
  sql(read_file(kHere / "old_layout.sql"));
  // With uploaded_at already present, 11 of the 12 columns remain to be added, and the rows keep
  // their NULL there: the back-fill goes with adding the column, not with finding empty values.
  sql("ALTER TABLE media_files ADD COLUMN uploaded_at TEXT;");
  auto opened = open();
  ASSERT_TRUE(opened) << opened.error().message;
  db_.emplace(std::move(*opened));
  EXPECT_EQ(lines_.size(), 11u);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_files WHERE uploaded_at IS NOT NULL"), "0");
}

TEST_F(OpenDatabase, FailedBackFillTakesItsColumnBackAndKeepsTheEarlierOnes) {
  db_.reset();
  std::filesystem::remove(file_);
  sql(read_file(kHere / "old_layout.sql"));
  // The trigger stops the first row that the back-fill updates. Adding a column is not an UPDATE,
  // so the migrations before it still pass.
  sql("CREATE TRIGGER refuse BEFORE UPDATE ON media_files BEGIN SELECT RAISE(ABORT, 'back-fill refused'); "
      "END;");
  auto opened = open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message, "back-fill refused");
  EXPECT_EQ(lines_.size(), 9u);  // up to manifest_path

  // Without the column, a later open would not back-fill; with the column
  // and no back-fill the rows would wrongly look never uploaded.
  sql("DROP TRIGGER refuse;");
  lines_.clear();
  auto reopened = open();
  ASSERT_TRUE(reopened) << reopened.error().message;
  db_.emplace(std::move(*reopened));
  // The nine columns added before the failure are not reported again, and uploaded_at is, which
  // proves that the failed step left no column behind.
  EXPECT_EQ(lines_, migration_lines({"uploaded_at", "captured_at", "upload_refused"}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_files WHERE uploaded_at IS NOT NULL"), "4");
}

TEST(OpenDatabaseFailure, PathThatCannotBeOpenedGivesSqlitesText) {
  core::testing::TempDir folder;
  // SQLite creates a missing file but not a missing parent folder, so this open has to fail.
  auto opened = open_database(folder.path / "missing-folder" / "solvaro.db",
                              {.say = [](std::string_view) {}, .clock = {}});
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message, "unable to open database file");
}

}  // namespace
}  // namespace solvaro::testing
