// Outside texts reach every query as bound values: none of them may change
// what a statement does, reach another tenant's rows, or crash a read.
#include "database_fixture.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/database/validation_queries.hpp"

namespace solvaro::testing {
namespace {

using namespace std::string_literals;

// The s suffix on the entry with the NUL keeps all three of its bytes; a plain literal would end
// at the NUL and leave just "a". The entry starting with 0xff is the one here that is not valid
// UTF-8.
const std::string kHostile[] = {
    "'; DROP TABLE media_files; --",
    "\" OR 1=1 --",
    "x' OR tenant_id = 't2",
    "%",
    "_",
    "?1",
    "a\0b"s,
    "\xff\xfe broken",
    "",
};

// Looks only for the byte 0xff, which no valid UTF-8 text contains. That is enough for kHostile,
// but an entry broken in another way, such as a lone 0xc3, would pass as valid and send the tests
// down the wrong branch.
bool valid_utf8(const std::string& text) {
  return text.find('\xff') == std::string::npos;
}

class HostileText : public DatabaseTest {
 protected:
  // Gives each tenant one file under its own job. The refusal on q1 goes in by raw SQL, so that a
  // clear_upload_refused call which matches too much has something to wipe out.
  void SetUp() override {
    DatabaseTest::SetUp();
    MediaFile p1 = photo("p1", "t1");
    p1.job_id = "job-1";
    p1.title = "First";
    add(p1);
    MediaFile q1 = photo("q1", "t2");
    q1.job_id = "job-2";
    add(q1);
    sql("UPDATE media_files SET upload_refused = 'kept' WHERE id = 'q1';");
  }

  // Everything another tenant, or a wrongly matched statement, could disturb.
  std::string snapshot() {
    // Joining with || gives NULL as soon as one part is NULL, and group_concat leaves NULL rows
    // out, so the columns that may be NULL go through COALESCE first. hex() turns NUL and broken
    // bytes into plain digits that compare reliably. The sqlite_master count would fall if a table
    // were dropped.
    return scalar(
        "SELECT (SELECT COUNT(*) FROM sqlite_master) || '|' || (SELECT COUNT(*) FROM jobs) || '|' || "
        "(SELECT COUNT(*) FROM sync_queue) || '|' || "
        "(SELECT group_concat(hex(id) || hex(tenant_id) || hex(COALESCE(title, '-')) || hex(COALESCE(job_id, "
        "'-')) "
        "|| hex(COALESCE(upload_refused, '-')) || hex(COALESCE(uploaded_at, '-')) || is_favorite || "
        "hex(quality_status) || hex(COALESCE(manifest_path, '-')) || hex(COALESCE(cloud_filename, '-')), "
        "',') "
        "FROM (SELECT * FROM media_files ORDER BY id))");
  }
};

TEST_F(HostileText, AsTenantOrIdTheyMatchNothingAndChangeNothing) {
  const std::string before = snapshot();
  for (const std::string& h : kHostile) {
    SCOPED_TRACE(::testing::PrintToString(h));
    EXPECT_TRUE(query_media_files(*db_, h, {.search = h})->empty());
    EXPECT_EQ(*media_stats(*db_, h), MediaStats{});
    EXPECT_FALSE(*load_media_file_row(*db_, h, "p1"));
    EXPECT_FALSE(*load_media_file_row(*db_, "t1", h));
    // The metadata updates and the deletes report success even when no row matches, so it is the
    // snapshot at the end of the round that shows nothing was touched.
    EXPECT_TRUE(update_media_file_metadata(*db_, h, "p1", {.title = h, .job_id = "", .phase = h}));
    EXPECT_TRUE(update_media_file_metadata(*db_, "t1", h, {.title = h}));
    EXPECT_TRUE(delete_media_file_row(*db_, h, "q1"));
    EXPECT_TRUE(delete_media_file_row(*db_, "t2", h));
    EXPECT_EQ(*mark_job_uploads_refused(*db_, h, "job-2", h), 0);
    EXPECT_EQ(*mark_job_uploads_refused(*db_, "t1", h, h), 0);
    EXPECT_EQ(*clear_upload_refused(*db_, h, std::nullopt), 0);
    // q1 is refused in job-2, so "%" as the job would clear it if the id were compared with LIKE.
    EXPECT_EQ(*clear_upload_refused(*db_, "t2", h), 0);
    EXPECT_EQ(*requeue_job_media_not_uploaded(
                  *db_, h, [](const MediaFile&) { return core::Result<std::string>("{}"); }),
              0);
    // Unlike the setters below, this call treats an unmatched row as an error, and the tenant text
    // appears in the message unchanged.
    EXPECT_EQ(error_of(mark_media_uploaded(*db_, h, "q1", h)),
              "Media file q1 not found for tenant " + h + " (cross-tenant update blocked)");
    EXPECT_TRUE(set_manifest_path(*db_, h, "q1", h));
    EXPECT_TRUE(set_cloud_filename(*db_, "t2", h, h));
    EXPECT_TRUE(set_media_quality_status(*db_, h, "q1", h));
    EXPECT_EQ(error_of(toggle_media_favorite_row(*db_, h, "q1")), "Query returned no rows");
    EXPECT_TRUE(job_photo_sync_status_rows(*db_, h, "job-2", h)->empty());
    EXPECT_TRUE(delete_media_analysis_row(*db_, h, h));
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(HostileText, SearchPatternsNeverReachAnotherTenant) {
  for (const std::string& h : kHostile) {
    SCOPED_TRACE(::testing::PrintToString(h));
    // Here "%" and "_" do act as wildcards and may list p1, so the result need not be empty; what
    // matters is whose files come back.
    auto found = query_media_files(*db_, "t1", {.search = h});
    ASSERT_TRUE(found) << found.error().message;
    for (const auto& f : *found) EXPECT_EQ(f.tenant_id, "t1");
  }
}

TEST_F(HostileText, AsStoredValuesTheyRoundTripByteForByteOrFailTheReadClearly) {
  for (const std::string& h : kHostile) {
    SCOPED_TRACE(::testing::PrintToString(h));
    ASSERT_TRUE(set_setting(*db_, h, h));
    ASSERT_TRUE(update_media_file_metadata(*db_, "t1", "p1", {.title = h, .description = h, .location = h}));
    auto setting = get_setting(*db_, h);
    auto file = load_media_file_row(*db_, "t1", "p1");
    // Broken UTF-8 is stored without complaint and fails only when read. For the file the error
    // names index 10, the title, which is the first of the three changed columns to be reported.
    if (valid_utf8(h)) {
      EXPECT_EQ(**setting, h);
      EXPECT_EQ((*file)->title, h);
      EXPECT_EQ((*file)->location, h);
    } else {
      EXPECT_EQ(
          error_of(setting),
          "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0");
      EXPECT_EQ(
          error_of(file),
          "Conversion error from type Text at index: 10, invalid utf-8 sequence of 1 bytes from index 0");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_files"), "2");
  }
  // One row for each text, 9 in all: the empty key and the broken one count as keys of their own.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM settings"), std::to_string(std::size(kHostile)));
}

TEST_F(HostileText, QueueRowsAndPulledTasksKeepThemVerbatimWithinTheirTenant) {
  int n = 0;
  for (const std::string& h : kHostile) {
    // The test above shows that such text fails on reading, so only the other 8 entries are stored
    // here, under ids k0 to k7.
    if (!valid_utf8(h)) continue;
    SCOPED_TRACE(::testing::PrintToString(h));
    const std::string id = "k" + std::to_string(n++);
    ASSERT_TRUE(queue_media_file(*db_, "t1", h, h));
    AdminTask task{.id = id,
                   .task_type = h,
                   .job_id = h,
                   .photo_id = h,
                   .title = h,
                   .description = h,
                   .priority = h,
                   .status = h,
                   .created_at = h,
                   .due_date = h};
    ASSERT_TRUE(insert_admin_task(*db_, "t1", task));
    // Tasks of earlier rounds stay in t1, so a size of 1 also shows that the text is compared
    // literally: when "%" comes up, three other tasks are already stored.
    auto listed = list_pending_admin_tasks(*db_, "t1", h);
    ASSERT_TRUE(listed && listed->size() == 1) << error_of(listed);
    EXPECT_EQ(listed->front(), task);
    EXPECT_TRUE(list_pending_admin_tasks(*db_, "t2", h)->empty());
  }
  auto queue = list_sync_queue(*db_, "t1");
  ASSERT_TRUE(queue);
  ASSERT_EQ(queue->size(), static_cast<std::size_t>(n));
  // Each row was queued with one text as both record id and data, so the two must still agree when
  // read back.
  for (const auto& item : *queue) EXPECT_EQ(item.record_id, item.data);
  EXPECT_EQ(*count_sync_queue(*db_, "t2"), 0);
}

}  // namespace
}  // namespace solvaro::testing
