// A pulled bundle written into a real database file: the quality each
// verdict gives its photo, a hostile bundle that names another tenant's rows,
// and single rows that fail while the rest go on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../database/database_fixture.hpp"
#include "core/tests/sqlite_rows.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/sync_engine/pull.hpp"

namespace solvaro::sync {
namespace {

using ::testing::ElementsAre;

// The stamp every bundle here carries. The tests expect it back from sync_metadata character for
// character, with fraction and offset, so a pull has to keep it as the text it was given.
constexpr const char* kPulledAt = "2026-01-02T09:00:00.250+00:00";

// Only the id, the photo and the status vary, so any difference in outcome comes from those three.
// The job is "j1" even for a verdict on a photo of another job.
ValidationResult verdict(std::string id, std::string photo_id, std::string status) {
  return {.id = std::move(id),
          .photo_id = std::move(photo_id),
          .job_id = "j1",
          .phase = "pre_install",
          .validation_status = std::move(status),
          .confidence = 0.9,
          .issues = {"blurry"},
          .validated_at = "2026-01-01T12:00:00+00:00",
          .validated_by = "office"};
}

// A task with fixed fields around its id and title. The id lets a bundle reuse a row that another
// tenant already owns, and the title shows whose text ended up stored.
AdminTask task(std::string id, std::string title) {
  return {.id = std::move(id),
          .task_type = "photo_review",
          .title = std::move(title),
          .priority = "high",
          .status = "pending",
          .created_at = "2026-01-01T08:00:00+00:00"};
}

class PullBundle : public testing::DatabaseTest {
 protected:
  // Sets the job on the fixture's photo before the caller adds it to the database, so the media
  // row is written with its job from the start.
  MediaFile job_photo(std::string id, std::string tenant, std::string job) {
    MediaFile f = photo(std::move(id), std::move(tenant));
    f.job_id = std::move(job);
    return f;
  }
  // Reads through file_ rather than through db_, the handle the pull writes with. Each row comes
  // back as one string with its columns joined by '|', which is why the expectations read like
  // "p1|t1|approved".
  std::vector<std::string> rows(const std::string& query) {
    return core::testing::sqlite_rows(file_, query);
  }
};

TEST_F(PullBundle, AVerdictSetsItsPhotosQualityByTheExactWord) {
  // Pairs of incoming word and expected quality. Only three exact lower-case words have a meaning:
  // "uncertain" becomes needs_review, while "Approved", the empty string and " approved" all end
  // as pending, so case is not folded and spaces are not trimmed.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"approved", "approved"}, {"rejected", "rejected"}, {"uncertain", "needs_review"},
      {"Approved", "pending"},  {"REJECTED", "pending"},  {"Uncertain", "pending"},
      {"pending", "pending"},   {"", "pending"},          {" approved", "pending"}};
  backend::SyncResult bundle{.synced_at = kPulledAt};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // One photo per case, p0 to p8, keeps a later verdict from overwriting the quality an earlier
    // one set.
    add(job_photo("p" + std::to_string(i), "t1", "j1"));
    bundle.validation_results.push_back(verdict("v" + std::to_string(i), "p" + std::to_string(i), cases[i].first));
  }
  // Starts every photo from a value no verdict produces. Without it, a "pending" at the end could
  // be left over from the insert instead of written by the pull.
  sql("UPDATE media_files SET quality_status = 'unset'");

  auto counts = apply_pull_bundle(*db_, "t1", bundle);
  ASSERT_TRUE(counts) << counts.error().message;
  // All nine verdicts count as photo updates, including the six whose word was not recognised and
  // gave pending.
  EXPECT_EQ(*counts, (PullResult{.photos_updated = cases.size()}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(scalar("SELECT quality_status FROM media_files WHERE id = 'p" + std::to_string(i) + "'"),
              cases[i].second)
        << "\"" << cases[i].first << "\"";
  }
  EXPECT_EQ(scalar("SELECT last_pull_at FROM sync_metadata WHERE tenant_id = 't1'"), kPulledAt);
}

TEST_F(PullBundle, AHostileBundleChangesNothingOfAnotherTenantAndStoresQuotesAsText) {
  add(job_photo("p1", "t1", "j1"));
  add(job_photo("p2", "t2", "j2"));
  // Takes the id k-theirs for t2 first, so that the bundle's task of the same id collides with a
  // row t1 does not own.
  ASSERT_TRUE(insert_admin_task(*db_, "t2", task("k-theirs", "Theirs")));
  const TextListJson issues{text_list_to_json, text_list_from_json};
  // Stores the verdict directly, without a pull. This leaves p2's quality at pending although the
  // verdict says rejected, so a later "approved" on p2 could only come from the bundle.
  ASSERT_TRUE(insert_validation_result(*db_, "t2", verdict("v-theirs", "p2", "rejected"), issues));
  // Drops whatever was logged while the rows were set up, because the check on lines_ below names
  // the complete list.
  lines_.clear();

  // Contains a single quote, double quotes, a statement end and a comment mark. It would break or
  // extend any SQL it was pasted into, so reading it back unchanged shows it was bound as a value.
  const std::string hostile = R"(it's "done"'); DROP TABLE jobs;--)";
  // Each list mixes a row of t1 with rows aimed elsewhere: j2 and k-theirs belong to t2, j-absent
  // exists nowhere, v-theirs reuses a stored id, and v-new is a fresh id on t2's photo.
  backend::SyncResult bundle{
      .job_updates = {{.id = "j1", .status = hostile}, {.id = "j2", .status = "hijacked"},
                      {.id = "j-absent", .status = "completed"}},
      .validation_results = {verdict("v1", "p1", "approved"), verdict("v-theirs", "p2", "approved"),
                             verdict("v-new", "p2", "approved")},
      .admin_tasks = {task("k1", hostile), task("k-theirs", "Stolen")},
      .synced_at = kPulledAt};

  auto counts = apply_pull_bundle(*db_, "t1", bundle);
  ASSERT_TRUE(counts) << counts.error().message;
  // Rows that matched nothing still count: the statement ran.
  EXPECT_EQ(*counts, (PullResult{.jobs_updated = 3, .photos_updated = 3, .tasks_received = 2}));
  // j-absent does not appear: a job update changes an existing row of the tenant and never creates
  // one.
  EXPECT_THAT(rows("SELECT id, tenant_id, status FROM jobs ORDER BY id"),
              ElementsAre("j1|t1|" + hostile, "j2|t2|assigned"));
  EXPECT_THAT(rows("SELECT id, tenant_id, quality_status FROM media_files ORDER BY id"),
              ElementsAre("p1|t1|approved", "p2|t2|pending"));
  // v-theirs keeps its first status and v-new was not stored, since the photo's tenant is checked
  // before the verdict is written.
  EXPECT_THAT(rows("SELECT id, photo_id, validation_status FROM validation_results ORDER BY id"),
              ElementsAre("v-theirs|p2|rejected", "v1|p1|approved"));
  // k-theirs keeps its owner and title even though it is one of the two tasks counted as received.
  EXPECT_THAT(rows("SELECT id, tenant_id, title FROM admin_tasks ORDER BY id"),
              ElementsAre("k-theirs|t2|Theirs", "k1|t1|" + hostile));
  // Only the verdicts leave a line. The job and task rows that matched nothing of t1 pass
  // silently.
  EXPECT_THAT(lines_, ElementsAre("⏭️ Skipping validation result v-theirs — photo p2 is not in tenant t1",
                                  "⏭️ Skipping validation result v-new — photo p2 is not in tenant t1"));
  // With no WHERE clause, this also shows that the pull made no sync record for t2.
  EXPECT_THAT(rows("SELECT tenant_id, last_pull_at FROM sync_metadata"),
              ElementsAre(std::string("t1|") + kPulledAt));
}

TEST_F(PullBundle, ARowThatFailsIsLeftOutAndTheRowsAfterItAreStillWritten) {
  add(job_photo("p-stuck", "t1", "j1"));
  add(job_photo("p2", "t1", "j1"));
  // Job updates do not insert, so both jobs must exist beforehand. A placeholder starts as
  // "assigned", the status j-bad is expected to keep.
  ASSERT_TRUE(ensure_placeholder_job(*db_, "j-bad", "t1"));
  ASSERT_TRUE(ensure_placeholder_job(*db_, "j-after", "t1"));
  // Each trigger aborts the statement for one id only. In SQLite, RAISE(ABORT) undoes that
  // statement but leaves earlier changes of the same transaction in place, so the neighbouring
  // rows can still be kept.
  sql("CREATE TRIGGER no_job BEFORE UPDATE ON jobs WHEN NEW.id = 'j-bad' BEGIN SELECT RAISE(ABORT, 'injected'); END;"
      "CREATE TRIGGER no_verdict BEFORE INSERT ON validation_results WHEN NEW.id = 'v-bad'"
      " BEGIN SELECT RAISE(ABORT, 'injected'); END;"
      "CREATE TRIGGER no_quality BEFORE UPDATE OF quality_status ON media_files WHEN NEW.id = 'p-stuck'"
      " BEGIN SELECT RAISE(ABORT, 'injected'); END;"
      "CREATE TRIGGER no_task BEFORE INSERT ON admin_tasks WHEN NEW.id = 'k-bad'"
      " BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  // The failing row stands first in every list, so the row after it is written only if the loop
  // carries on.
  backend::SyncResult bundle{
      .job_updates = {{.id = "j-bad", .status = "completed"}, {.id = "j-after", .status = "completed"}},
      .validation_results = {verdict("v-bad", "p2", "approved"), verdict("v-stuck", "p-stuck", "approved"),
                             verdict("v-after", "p2", "rejected")},
      .admin_tasks = {task("k-bad", "Bad"), task("k-after", "After")},
      .synced_at = kPulledAt};

  auto counts = apply_pull_bundle(*db_, "t1", bundle);
  ASSERT_TRUE(counts) << counts.error().message;
  // A failed quality update does not take the verdict out of the count.
  EXPECT_EQ(*counts, (PullResult{.jobs_updated = 1, .photos_updated = 2, .tasks_received = 1}));
  EXPECT_THAT(rows("SELECT id, status FROM jobs WHERE id LIKE 'j-%' ORDER BY id"),
              ElementsAre("j-after|completed", "j-bad|assigned"));
  // p2 is rejected by v-after. Had the failed v-bad still set the quality, and v-after been
  // missed, it would read approved.
  EXPECT_THAT(rows("SELECT id, quality_status FROM media_files ORDER BY id"),
              ElementsAre("p-stuck|pending", "p2|rejected"));
  // v-stuck is stored although its photo's quality could not be set: the failed second step does
  // not undo the first.
  EXPECT_THAT(rows("SELECT id FROM validation_results ORDER BY id"), ElementsAre("v-after", "v-stuck"));
  EXPECT_THAT(rows("SELECT id FROM admin_tasks"), ElementsAre("k-after"));
  // The pull time moves forward even when single rows failed.
  EXPECT_EQ(scalar("SELECT last_pull_at FROM sync_metadata WHERE tenant_id = 't1'"), kPulledAt);
}

}  // namespace
}  // namespace solvaro::sync
