/*
 * Checks the queries that support syncing: the upload queue, the last pull time, placeholder jobs,
 * status updates from the cloud, and settings. Many lookups return a result that wraps an
 * optional, so one star gives "found or not" and two stars give the value. Raw sql() calls set up
 * rows or failures that the functions under test would not produce themselves, and scalar() reads
 * the tables directly.
 */
#include "solvaro/database/sync_queries.hpp"

#include "database_fixture.hpp"
#include "solvaro/database/settings_queries.hpp"

namespace solvaro::testing {
namespace {

using SyncQueries = DatabaseTest;

TEST_F(SyncQueries, QueueListsOldestFirstWithTiesInQueueingOrder) {
  EXPECT_EQ(*count_sync_queue(*db_, "t1"), 0);
  EXPECT_TRUE(list_sync_queue(*db_, "t1")->empty());

  // Ids deliberately out of time order, and two rows in one second.
  sql("INSERT INTO sync_queue (id, tenant_id, table_name, record_id, operation, data, created_at, attempts, "
      "last_error) VALUES "
      "(1, 't1', 'media_files', 'late', 'CREATE', '{\"x\":1}', '2026-01-01 00:00:09', 2, 'timeout'),"
      "(5, 't1', 'media_files', 'tie-b', 'CREATE', '{}', '2026-01-01 00:00:05', 0, NULL),"
      "(3, 't1', 'media_files', 'tie-a', 'CREATE', '{}', '2026-01-01 00:00:05', 0, NULL),"
      "(4, 't1', 'media_files', 'early', 'CREATE', '{}', '2026-01-01 00:00:01', 0, NULL),"
      "(2, 't2', 'media_files', 'other', 'CREATE', '{}', '2026-01-01 00:00:00', 0, NULL);");
  // Expected by time and then by id: 4 at :01, 3 and 5 at :05, 1 at :09. Row 5 is inserted before
  // row 3, so insertion order would give the wrong tie. The t2 row is the oldest of all and must
  // still be left out.
  auto items = list_sync_queue(*db_, "t1");
  ASSERT_TRUE(items) << items.error().message;
  std::string order;
  // Joins the ids into one string, so a single comparison covers both the order and the number of
  // rows.
  for (const auto& item : *items) order += item.record_id + " ";
  EXPECT_EQ(order, "early tie-a tie-b late ");
  EXPECT_EQ(items->back(), (SyncQueueItem{1, "t1", "media_files", "late", "CREATE", "{\"x\":1}",
                                          "2026-01-01 00:00:09", 2, "timeout"}));
  EXPECT_EQ(*count_sync_queue(*db_, "t1"), 4);

  // A NULL count is refused, not read as 0, and it fails the whole list although the other rows
  // are sound.
  sql("UPDATE sync_queue SET attempts = NULL WHERE id = 3;");
  auto broken = list_sync_queue(*db_, "t1");
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "Invalid column type Null at index: 7, name: attempts");
}

TEST_F(SyncQueries, QueueingAMediaFileWritesTheSharedRowForm) {
  ASSERT_TRUE(queue_media_file(*db_, "t1", "m1", R"({"id":"m1"})"));
  auto items = *list_sync_queue(*db_, "t1");
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].table_name, "media_files");
  EXPECT_EQ(items[0].operation, "CREATE");
  EXPECT_EQ(items[0].data, R"({"id":"m1"})");
  EXPECT_EQ(items[0].attempts, 0);
  EXPECT_FALSE(items[0].last_error);
  // datetime() rewrites a time as "YYYY-MM-DD HH:MM:SS". The stored value must survive that
  // unchanged, so a form with a T or an offset would fail here.
  EXPECT_EQ(items[0].created_at, scalar("SELECT datetime(created_at) FROM sync_queue"));
}

TEST_F(SyncQueries, LastPullIsKeptPerTenantAndOverwritten) {
  // The call succeeds and the optional inside is empty: never having pulled is not an error.
  EXPECT_FALSE(*get_last_pull_at(*db_, "t1"));
  ASSERT_TRUE(set_last_pull_at(*db_, "t1", "2026-01-01T00:00:00Z"));
  ASSERT_TRUE(set_last_pull_at(*db_, "t1", "2026-02-01T00:00:00Z"));
  EXPECT_EQ(**get_last_pull_at(*db_, "t1"), "2026-02-01T00:00:00Z");
  EXPECT_FALSE(*get_last_pull_at(*db_, "t2"));
  // Two writes for t1 leave one row, and asking about t2 did not create one.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM sync_metadata"), "1");
  // A row can exist without a pull time, and it must read the same as no row.
  sql("INSERT INTO sync_metadata (tenant_id) VALUES ('t3');");
  EXPECT_FALSE(*get_last_pull_at(*db_, "t3"));
}

TEST_F(SyncQueries, PlaceholderJobIsWrittenOnceAndPulledStatusOnlyReachesTheTenantsJob) {
  ASSERT_TRUE(ensure_placeholder_job(*db_, "job-1", "t1"));
  // Joining with || gives NULL as soon as one part is NULL, so notes, the one column expected to
  // be NULL, goes through COALESCE.
  const std::string placeholder =
      "SELECT tenant_id || '|' || address || '|' || postcode || '|' || customer_name || '|' || "
      "installation_type "
      "|| '|' || status || '|' || created_at || '|' || updated_at || '|' || sync_status || '|' || "
      "COALESCE(notes, 'NULL') FROM jobs WHERE id = 'job-1'";
  // Both times must equal the fixture's kNow, which works only because the time comes from the
  // test and not from the system.
  EXPECT_EQ(scalar(placeholder), std::string("t1|Pending sync|N/A|Pending sync|solar|assigned|") + kNow +
                                     "|" + kNow + "|pending|NULL");

  sql("UPDATE jobs SET address = '1 Real Street' WHERE id = 'job-1';");
  // The id is already taken, so nothing is written: the real address stays, and t2 does not take
  // over the job.
  ASSERT_TRUE(ensure_placeholder_job(*db_, "job-1", "t2"));
  EXPECT_EQ(scalar("SELECT tenant_id || address FROM jobs WHERE id = 'job-1'"), "t11 Real Street");

  // The marker 'old' makes any write to the row visible, even one that sets the same status.
  sql("UPDATE jobs SET updated_at = 'old' WHERE id = 'job-1';");
  // A job of another tenant and an unknown job both count as success and change nothing.
  ASSERT_TRUE(update_job_status_from_cloud(*db_, "t2", "job-1", "completed"));
  ASSERT_TRUE(update_job_status_from_cloud(*db_, "t1", "job-9", "completed"));
  EXPECT_EQ(scalar("SELECT status || updated_at FROM jobs WHERE id = 'job-1'"), "assignedold");
  ASSERT_TRUE(update_job_status_from_cloud(*db_, "t1", "job-1", "in_progress"));
  EXPECT_EQ(scalar("SELECT status || ' ' || updated_at FROM jobs WHERE id = 'job-1'"),
            std::string("in_progress ") + kNow);

  // The trigger fires per updated row, so the call below must name a job that matches. The error
  // then carries a prefix in front of SQLite's text.
  sql("CREATE TRIGGER refuse BEFORE UPDATE ON jobs BEGIN SELECT RAISE(ABORT, 'locked'); END;");
  EXPECT_EQ(error_of(update_job_status_from_cloud(*db_, "t1", "job-1", "x")),
            "Failed to update job from cloud: locked");
}

TEST_F(SyncQueries, SettingsKeepOneValuePerExactKey) {
  EXPECT_FALSE(*get_setting(*db_, "media_compression_enabled"));
  ASSERT_TRUE(set_setting(*db_, "media_compression_enabled", "true"));
  ASSERT_TRUE(set_setting(*db_, "media_compression_enabled", "false"));
  // Keys are compared with their exact case, so this adds a second row and leaves the first value
  // alone.
  ASSERT_TRUE(set_setting(*db_, "Media_Compression_Enabled", ""));
  EXPECT_EQ(**get_setting(*db_, "media_compression_enabled"), "false");
  EXPECT_EQ(**get_setting(*db_, "Media_Compression_Enabled"), "");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM settings"), "2");

  // The settings functions take no tenant, so the key text itself has to keep tenants apart.
  ASSERT_TRUE(set_setting(*db_, "job_workflow_tenant-a_J", "[1]"));
  EXPECT_FALSE(*get_setting(*db_, "job_workflow_tenant-b_J"));

  // x'35' is the byte of the character 5, but stored as a blob; the read refuses it and does not
  // convert it to text.
  sql("UPDATE settings SET value = x'35' WHERE key = 'media_compression_enabled';");
  auto blob = get_setting(*db_, "media_compression_enabled");
  ASSERT_FALSE(blob);
  EXPECT_EQ(blob.error().message, "Invalid column type Blob at index: 0, name: value");
}

}  // namespace
}  // namespace solvaro::testing
