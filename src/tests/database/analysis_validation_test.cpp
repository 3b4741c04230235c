/*
 * Tests the rows kept beside photos (analyses, validation results and admin tasks) in an SQLite
 * database. The fixture gives tenant t1 two photos and t2 one, which lets the tests try writes and
 * reads from the wrong side: a write that would touch another tenant's row reports success and
 * changes nothing. Other cases fix the order of lists, the columns an upsert may change, and the
 * error when a stored column has the wrong type.
 */
#include "database_fixture.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/validation_queries.hpp"

namespace solvaro::testing {
namespace {

// Stands in for the JSON list writer and reader: items joined by "|" inside
// brackets; anything else does not read.
const TextListJson kListJson{
    .write = [](const std::vector<std::string>& items) -> core::Result<std::string> {
      std::string out = "[";
      for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + items[i];
      return out + "]";
    },
    .read = [](std::string_view text) -> core::Result<std::vector<std::string>> {
      if (text.size() < 2 || text.front() != '[' || text.back() != ']') return core::fail("not a list");
      std::vector<std::string> items;
      std::string_view rest = text.substr(1, text.size() - 2);
      // An empty item at the end is lost and a bar inside an item splits it, so test lists must
      // avoid both. "[]" gives an empty list.
      while (!rest.empty()) {
        const auto bar = rest.find('|');
        items.emplace_back(rest.substr(0, bar));
        // Without the npos case, npos + 1 would wrap to 0 and the last item would be read again
        // forever.
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      }
      return items;
    },
};

// Photos of both tenants are added first, since an analysis row needs its media row (a foreign
// key) and a validation needs a photo in its tenant.
class BesideMedia : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    add(photo("p1", "t1"));
    add(photo("p2", "t1"));
    add(photo("q1", "t2"));
  }

  static ValidationResult validation(std::string id, std::string photo_id) {
    return {.id = std::move(id),
            .photo_id = std::move(photo_id),
            .job_id = "job-1",
            .phase = "pre_install",
            .validation_status = "approved",
            .confidence = 0.75,
            .issues = {"tilted", "dark"},
            .ai_notes = "fine",
            .validated_at = "2026-01-01T00:00:00+00:00",
            .validated_by = "office",
            .requires_resubmission = true};
  }

  static AdminTask task(std::string id, std::string status, std::string created_at) {
    return {.id = std::move(id),
            .task_type = "retake",
            .job_id = "job-1",
            .photo_id = std::nullopt,
            .title = "Retake the meter",
            .description = std::nullopt,
            .priority = "high",
            .status = std::move(status),
            .created_at = std::move(created_at),
            .due_date = std::nullopt};
  }
};

TEST_F(BesideMedia, AnalysesListNewestFirstByProfileAndReplaceWhole) {
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a1", "p1", "auto_classify", "{\"v\":1}", "2026-01-01", "u1"}));
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a2", "p1", "quality", "not json", "2026-01-03", "u2"}));
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a3", "p1", "auto_classify", "{}", "2026-01-02", "u3"}));
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a4", "p2", "auto_classify", "{}", "2026-01-09", "u4"}));

  // A failed listing comes out as "", the same as an empty one, so the failure case below calls
  // list_media_analysis directly.
  auto ids = [&](std::optional<std::string> profile) {
    std::string out;
    const auto listed = list_media_analysis(*db_, "p1", profile);
    for (const auto& a : listed.value_or(std::vector<MediaAnalysisRow>{})) out += a.id + " ";
    return out;
  };
  // Order follows the date, not insertion: a2 is of 01-03, a3 of 01-02, a1 of 01-01. a4 is newer
  // than these but belongs to p2.
  EXPECT_EQ(ids(std::nullopt), "a2 a3 a1 ");
  EXPECT_EQ(ids("auto_classify"), "a3 a1 ");
  EXPECT_EQ(ids("none"), "");

  // Saving an id again replaces the row: with its new date of 01-05, a1 moves ahead of a3.
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a1", "p1", "auto_classify", "{\"v\":2}", "2026-01-05", "u5"}));
  EXPECT_EQ(list_media_analysis(*db_, "p1", "auto_classify")->front(),
            (MediaAnalysisRow{"a1", "p1", "auto_classify", "{\"v\":2}", "2026-01-05", "u5"}));

  auto orphan = save_media_analysis_row(*db_, {"a9", "nope", "x", "{}", "c", "u"});
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().message, "FOREIGN KEY constraint failed");

  // A blob in a text column makes the whole listing fail, although the other rows are readable.
  // The column index counts from 0.
  sql("UPDATE media_analysis SET profile = x'00' WHERE id = 'a3';");
  auto broken = list_media_analysis(*db_, "p1", std::nullopt);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "Invalid column type Blob at index: 2, name: profile");
}

// A save names no tenant, so ownership comes from the photo: p1 is t1's. A delete that matches
// nothing still succeeds, so only the row count shows what happened.
TEST_F(BesideMedia, AnalysisDeleteOnlyReachesTheTenantsFiles) {
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a1", "p1", "x", "{}", "c", "u"}));
  ASSERT_TRUE(delete_media_analysis_row(*db_, "t2", "a1"));
  ASSERT_TRUE(delete_media_analysis_row(*db_, "t1", "unknown"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_analysis"), "1");
  ASSERT_TRUE(delete_media_analysis_row(*db_, "t1", "a1"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_analysis"), "0");
}

TEST_F(BesideMedia, ValidationIsStoredOnlyForTheTenantsPhotosAndReadBack) {
  ASSERT_TRUE(insert_validation_result(*db_, "t1", validation("v1", "p1"), kListJson));
  auto loaded = load_photo_validation(*db_, "t1", "p1", kListJson);
  ASSERT_TRUE(loaded && *loaded) << error_of(loaded);
  EXPECT_EQ(**loaded, validation("v1", "p1"));
  EXPECT_EQ(scalar("SELECT issues || ' ' || synced_at FROM validation_results"),
            std::string("[tilted|dark] ") + kNow);
  // The outer * opens the result: the query succeeded and the optional inside is empty, the same
  // answer for another tenant's photo and for one without a validation.
  EXPECT_FALSE(*load_photo_validation(*db_, "t2", "p1", kListJson));
  EXPECT_FALSE(*load_photo_validation(*db_, "t1", "p2", kListJson));

  // Three ways to miss: t1's photo under t2, t2's photo under t1, and no such photo. Each is
  // skipped with one printed line and a success, so the caller gets no error to handle.
  for (const auto& [tenant, photo_id] :
       {std::pair{"t2", "p1"}, std::pair{"t1", "q1"}, std::pair{"t1", "gone"}}) {
    lines_.clear();
    ASSERT_TRUE(insert_validation_result(*db_, tenant, validation("v-skip", photo_id), kListJson));
    EXPECT_EQ(lines_,
              std::vector<std::string>{std::string("⏭️ Skipping validation result v-skip — photo ") +
                                       photo_id + " is not in tenant " + tenant});
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM validation_results"), "1");
}

TEST_F(BesideMedia, ValidationUpsertKeepsPhotoJobAndPhaseAndNeverCrossesTenants) {
  ASSERT_TRUE(insert_validation_result(*db_, "t1", validation("v1", "p1"), kListJson));
  // p2 belongs to t1 too, so the write passes the tenant check and the upsert itself is tested:
  // photo, job and phase stay as first stored, while the outcome fields are replaced.
  ValidationResult again = validation("v1", "p2");
  again.job_id = "job-2";
  again.phase = "post_install";
  again.validation_status = "rejected";
  again.issues = {};
  again.ai_notes.reset();
  again.requires_resubmission = false;
  ASSERT_TRUE(insert_validation_result(*db_, "t1", again, kListJson));
  auto stored = **load_photo_validation(*db_, "t1", "p1", kListJson);
  EXPECT_EQ(stored.photo_id, "p1");
  EXPECT_EQ(stored.job_id, "job-1");
  EXPECT_EQ(stored.phase, "pre_install");
  EXPECT_EQ(stored.validation_status, "rejected");
  EXPECT_TRUE(stored.issues.empty());
  EXPECT_FALSE(stored.ai_notes);
  EXPECT_FALSE(stored.requires_resubmission);

  // Tenant t2 pulls a validation for its own photo under an id t1 already holds.
  ValidationResult foreign = validation("v1", "q1");
  foreign.validation_status = "needs_review";
  // q1 is t2's own, so the photo check lets it through; the clash on id v1 must then leave t1's
  // row alone, and the call still succeeds.
  ASSERT_TRUE(insert_validation_result(*db_, "t2", foreign, kListJson));
  EXPECT_EQ((**load_photo_validation(*db_, "t1", "p1", kListJson)).validation_status, "rejected");
}

TEST_F(BesideMedia, StoredValidationColumnsAreReadStrictlyExceptTheIssuesText) {
  ASSERT_TRUE(insert_validation_result(*db_, "t1", validation("v1", "p1"), kListJson));
  struct Case {
    const char* change;
    const char* expect;
  };
  // Text that does not read as a list loads as no issues, while a NULL in the same column is an
  // error.
  const Case cases[] = {
      {"issues = 'not a list'", "succeeded"},
      {"confidence = 1", "succeeded"},
      {"phase = NULL", "Invalid column type Null at index: 3, name: phase"},
      {"confidence = NULL", "Invalid column type Null at index: 5, name: confidence"},
      {"requires_resubmission = NULL", "Invalid column type Null at index: 10, name: requires_resubmission"},
      {"issues = NULL", "Invalid column type Null at index: 6, name: issues"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    sql(std::string("UPDATE validation_results SET ") + c.change + ";");
    auto loaded = load_photo_validation(*db_, "t1", "p1", kListJson);
    EXPECT_EQ(error_of(loaded), c.expect);
    if (loaded && *loaded) {
      EXPECT_TRUE((*loaded)->issues.empty() || (*loaded)->confidence == 1.0);
    }
    // Saving v1 again would not repair the row, since an upsert keeps the stored phase; it is
    // deleted and inserted anew.
    sql("DELETE FROM validation_results;");
    ASSERT_TRUE(insert_validation_result(*db_, "t1", validation("v1", "p1"), kListJson));
  }
}

TEST_F(BesideMedia, AdminTasksListByStatusNewestFirstWithinTheTenant) {
  ASSERT_TRUE(insert_admin_task(*db_, "t1", task("k1", "pending", "2026-01-01")));
  ASSERT_TRUE(insert_admin_task(*db_, "t1", task("k2", "pending", "2026-01-03")));
  ASSERT_TRUE(insert_admin_task(*db_, "t1", task("k3", "done", "2026-01-02")));
  ASSERT_TRUE(insert_admin_task(*db_, "t2", task("k4", "pending", "2026-01-09")));
  // A NULL status matches no filter, the default one included, so k5 stays out although it is t1's
  // newest.
  sql("INSERT INTO admin_tasks (id, tenant_id, task_type, title, status, created_at, synced_at) "
      "VALUES ('k5', 't1', 'x', 'Null status', NULL, '2026-01-04', 's');");

  auto ids = [&](std::optional<std::string> status, const char* tenant = "t1") {
    std::string out;
    const auto listed = list_pending_admin_tasks(*db_, tenant, status);
    for (const auto& t : listed.value_or(std::vector<AdminTask>{})) out += t.id + " ";
    return out;
  };
  // No status means pending, not all: k3 is done and missing here. The match is exact, so
  // "Pending" finds nothing.
  EXPECT_EQ(ids(std::nullopt), "k2 k1 ");
  EXPECT_EQ(ids("done"), "k3 ");
  EXPECT_EQ(ids("Pending"), "");
  EXPECT_EQ(ids(std::nullopt, "t2"), "k4 ");
  EXPECT_EQ(list_pending_admin_tasks(*db_, "t1", "done")->front(), task("k3", "done", "2026-01-02"));

  sql("UPDATE admin_tasks SET priority = NULL WHERE id = 'k1';");
  auto broken = list_pending_admin_tasks(*db_, "t1", std::nullopt);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "Invalid column type Null at index: 6, name: priority");
}

// A later upsert may change title, description, priority, status, due date and sync time. Task
// type, job, photo and creation date stay as first stored, so the 2099 date is dropped and the
// task keeps its place in the list.
TEST_F(BesideMedia, AdminTaskUpsertChangesOnlyTheCloudsFieldsAndNeverAnotherTenantsRow) {
  ASSERT_TRUE(insert_admin_task(*db_, "t1", task("k1", "pending", "2026-01-01")));
  AdminTask second = task("k1", "done", "2099-01-01");
  second.task_type = "other";
  second.job_id = "job-9";
  second.photo_id = "p9";
  second.title = "New title";
  second.description = "More";
  second.priority = "low";
  second.due_date = "2026-02-01";
  ASSERT_TRUE(insert_admin_task(*db_, "t1", second));
  // COALESCE is needed because photo_id is still NULL, and joining a NULL with || would turn the
  // whole line into NULL.
  EXPECT_EQ(
      scalar("SELECT tenant_id || '|' || task_type || '|' || job_id || '|' || COALESCE(photo_id, 'NULL') || "
             "'|' || created_at || '|' || title || '|' || description || '|' || priority || '|' || status "
             "|| '|' || due_date || '|' || synced_at FROM admin_tasks"),
      std::string("t1|retake|job-1|NULL|2026-01-01|New title|More|low|done|2026-02-01|") + kNow);

  AdminTask foreign = task("k1", "pending", "2026-03-01");
  foreign.title = "Hijacked";
  ASSERT_TRUE(insert_admin_task(*db_, "t2", foreign));
  EXPECT_EQ(scalar("SELECT tenant_id || '|' || title FROM admin_tasks"), "t1|New title");

  // The trigger makes the next insert fail with a known text, which must come back behind the
  // message's prefix.
  sql("CREATE TRIGGER refuse BEFORE INSERT ON admin_tasks BEGIN SELECT RAISE(ABORT, 'full'); END;");
  EXPECT_EQ(error_of(insert_admin_task(*db_, "t1", task("k2", "pending", "x"))),
            "Failed to upsert admin task: full");
  sql("CREATE TRIGGER refuse_v BEFORE INSERT ON validation_results BEGIN SELECT RAISE(ABORT, 'full'); END;");
  // p1 is t1's, so the insert is really tried; a skipped photo would never reach the trigger and
  // the call would succeed.
  EXPECT_EQ(error_of(insert_validation_result(*db_, "t1", validation("v2", "p1"), kListJson)),
            "Failed to upsert validation result: full");
}

}  // namespace
}  // namespace solvaro::testing
