// A real database file in a fresh temporary folder, with a fixed clock and
// the database's printed lines caught, plus two tenants' worth of helpers.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/time.hpp"
#include "core/tests/error_of.hpp"
#include "core/tests/temp_dir.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/media_file.hpp"

namespace solvaro::testing {

inline constexpr const char* kNow = "2026-01-02T03:04:05+00:00";

using core::testing::error_of;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Opens (again) the file of this test; lines go to `lines`.
  core::Result<Database> open();
  // Runs SQL straight on the file of this test, outside the code under test.
  void sql(const std::string& text);
  // Answers the first column of the first row as text ("NULL" for NULL).
  std::string scalar(const std::string& query);

  // A minimal valid photo of the tenant, created at `created_at`.
  static MediaFile photo(std::string id, std::string tenant,
                         std::string created_at = "2026-01-01T00:00:00+00:00");
  // Inserts the file, first making sure its job row exists.
  void add(const MediaFile& file);

  core::testing::TempDir folder_;
  std::filesystem::path file_;
  std::vector<std::string> lines_;
  std::optional<Database> db_;
};

inline void DatabaseTest::SetUp() {
  file_ = folder_.path / "solvaro.db";
  auto opened = open();
  ASSERT_TRUE(opened) << opened.error().message;
  db_.emplace(std::move(*opened));
  lines_.clear();
}

inline core::Result<Database> DatabaseTest::open() {
  return open_database(file_, DatabaseHooks{
                                  .say = [this](std::string_view line) { lines_.emplace_back(line); },
                                  .clock = [] { return *core::parse_rfc3339(kNow); },
                              });
}

inline void DatabaseTest::sql(const std::string& text) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &raw), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(raw, text.c_str(), nullptr, nullptr, &message);
  std::string error = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(raw);
  ASSERT_EQ(rc, SQLITE_OK) << error << "\n" << text;
}

inline std::string DatabaseTest::scalar(const std::string& query) {
  auto stmt = db_->connection().prepare(query);
  EXPECT_TRUE(stmt) << stmt.error().message;
  if (!stmt) return "";
  auto more = stmt->step();
  EXPECT_TRUE(more && *more) << query;
  if (!more || !*more) return "";
  if (auto text = stmt->row().opt_text(0); text) return text->value_or("NULL");
  if (auto number = stmt->row().int64(0)) return std::to_string(*number);
  return std::to_string(*stmt->row().real(0));
}

inline MediaFile DatabaseTest::photo(std::string id, std::string tenant, std::string created_at) {
  MediaFile f;
  f.id = std::move(id);
  f.tenant_id = std::move(tenant);
  f.user_id = "user-1";
  f.filename = f.id + ".jpg";
  f.original_filename = "IMG_" + f.id + ".jpg";
  f.file_type = "photo";
  f.mime_type = "image/jpeg";
  f.file_size = 1000;
  f.file_path = "/media/" + f.id + ".jpg";
  f.quality_status = "pending";
  f.created_at = created_at;
  f.updated_at = created_at;
  return f;
}

inline void DatabaseTest::add(const MediaFile& file) {
  if (file.job_id) {  // an empty job id is held to the key too
    auto job = ensure_placeholder_job(*db_, *file.job_id, file.tenant_id);
    ASSERT_TRUE(job) << job.error().message;
  }
  auto stored = insert_media_file(*db_, file);
  ASSERT_TRUE(stored) << stored.error().message;
}

}  // namespace solvaro::testing
