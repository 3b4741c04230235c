/*
 * Checks the upload life of a media file: refused, cleared, queued again, marked as uploaded, and
 * reported in the sync status of its job. The queries share state through uploaded_at and
 * upload_refused in media_files and through the rows of sync_queue. Refusing a job removes queue
 * rows, while clearing a refusal only lifts the mark, so a requeue has to follow before the file
 * is queued again. Tests set up states by raw SQL, call a query on db_ and read the tables back,
 * with a second tenant present to show where a change must stop.
 */
#include "solvaro/database/media_upload_queries.hpp"

#include <algorithm>

#include "database_fixture.hpp"
#include "solvaro/database/sync_queries.hpp"

namespace solvaro::testing {
namespace {

// Stands in for the MediaFile JSON writer: enough to see which record was queued.
const MediaFileToJson kToJson = [](const MediaFile& f) -> core::Result<std::string> {
  return "{\"id\":\"" + f.id + "\"}";
};

// t1's job-1 holds p1 (to go), p2 (uploaded), p3 (refused); p4 has no job,
// p5 an empty job; t2 has its own file q1 in a job of the same name.
class MediaUpload : public DatabaseTest {
 protected:
  // Builds the files in an order that matters: the loop creates the row for job-1 through add(),
  // and q1 is later inserted directly and relies on that row for its foreign key. The upload time
  // and the refusal come last by raw SQL, as the insert does not set them.
  void SetUp() override {
    DatabaseTest::SetUp();
    for (const char* id : {"p1", "p2", "p3"}) {
      MediaFile f = photo(id, "t1");
      f.job_id = "job-1";
      // id is a const char*, so one side is made a std::string to compare the text and not the
      // pointers.
      f.phase = id == std::string("p3") ? "post_install" : "pre_install";
      add(f);
    }
    add(photo("p4", "t1"));
    MediaFile p5 = photo("p5", "t1");
    p5.job_id = "";
    add(p5);
    MediaFile q1 = photo("q1", "t2");
    q1.job_id = "job-1";
    ASSERT_TRUE(insert_media_file(*db_, q1));
    sql("UPDATE media_files SET uploaded_at = 'then' WHERE id = 'p2';"
        "UPDATE media_files SET upload_refused = 'old refusal' WHERE id = 'p3';");
  }

  std::string queued_ids(const char* tenant = "t1") {
    // group_concat over no rows is NULL, which scalar would return as "NULL", so COALESCE turns an
    // empty queue into "". The inner ORDER BY is there to make the joined list comparable. The
    // tenant is pasted into the SQL, so pass only plain names from the tests.
    return scalar(std::string("SELECT COALESCE(group_concat(record_id, ','), '') FROM (SELECT record_id FROM "
                              "sync_queue WHERE tenant_id = '") +
                  tenant + "' ORDER BY record_id)");
  }
};

TEST_F(MediaUpload, RefusingAJobMarksOnlyFilesNotUploadedAndDropsTheirQueueRows) {
  ASSERT_TRUE(queue_media_file(*db_, "t1", "p1", "{}"));
  ASSERT_TRUE(queue_media_file(*db_, "t1", "p3", "{}"));
  ASSERT_TRUE(queue_media_file(*db_, "t2", "q1", "{}"));

  auto marked = mark_job_uploads_refused(*db_, "t1", "job-1", "Blurry");
  ASSERT_TRUE(marked);
  // p3 already carried a refusal and still counts, with its old reason replaced.
  EXPECT_EQ(*marked, 2);  // p1 and p3, not the uploaded p2
  EXPECT_EQ(**get_upload_refused(*db_, "t1", "p1"), "Blurry");
  EXPECT_EQ(**get_upload_refused(*db_, "t1", "p3"), "Blurry");
  EXPECT_FALSE(*get_upload_refused(*db_, "t1", "p2"));
  EXPECT_FALSE(*get_upload_refused(*db_, "t2", "q1"));
  EXPECT_FALSE(*get_upload_refused(*db_, "t2", "p1"));  // another tenant's view of p1
  EXPECT_EQ(queued_ids("t1"), "");
  // q1 has the same job id but belongs to t2, so its queue row has to survive.
  EXPECT_EQ(queued_ids("t2"), "q1");

  // Refusing again is not skipped: both files count once more and the latest reason wins.
  EXPECT_EQ(*mark_job_uploads_refused(*db_, "t1", "job-1", "Dark"), 2);
  EXPECT_EQ(**get_upload_refused(*db_, "t1", "p1"), "Dark");
}

TEST_F(MediaUpload, ClearingRefusalsThenRequeueingQueuesExactlyTheClearedFilesOnce) {
  // Together with p3 from SetUp this makes three refused files in t1 and one in t2.
  sql("UPDATE media_files SET upload_refused = 'no' WHERE id IN ('p1', 'p4', 'q1');");
  auto none = clear_upload_refused(*db_, "t1", "job-9");
  ASSERT_TRUE(none);
  EXPECT_EQ(*none, 0);

  // Without a job the call covers the whole tenant, which is why p4 is included although it has no
  // job.
  auto cleared = clear_upload_refused(*db_, "t1", std::nullopt);
  ASSERT_TRUE(cleared);
  EXPECT_EQ(*cleared, 3);  // p1, p3, p4; never t2's q1
  EXPECT_EQ(**get_upload_refused(*db_, "t2", "q1"), "no");

  auto first = requeue_job_media_not_uploaded(*db_, "t1", kToJson);
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ(*first, 2);  // p1, p3: filed under a job, not uploaded; p4 and p5 have no job
  EXPECT_EQ(queued_ids(), "p1,p3");
  EXPECT_EQ(scalar("SELECT data FROM sync_queue WHERE record_id = 'p3'"), "{\"id\":\"p3\"}");
  // Joins the columns into one string: attempts is 0, last_error is NULL, and the final 1 means
  // that created_at matches the pattern. That form has a space between date and time and no zone,
  // unlike kNow.
  EXPECT_EQ(
      scalar(
          "SELECT table_name || operation || attempts || COALESCE(last_error, 'NULL') || "
          "(created_at GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]') "
          "FROM sync_queue WHERE record_id = 'p1'"),
      "media_filesCREATE0NULL1");

  // A second run adds nothing, because p1 and p3 are already in the queue.
  EXPECT_EQ(*requeue_job_media_not_uploaded(*db_, "t1", kToJson), 0);
  EXPECT_EQ(queued_ids("t2"), "");
}

TEST_F(MediaUpload, RequeueSkipsRowsItCannotReadAndQueuesTheRest) {
  sql("UPDATE media_files SET upload_refused = NULL;"
      "UPDATE media_files SET quality_status = NULL WHERE id = 'p3';"  // the record does not map
      "INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type, "
      "file_size, file_path, job_id, created_at, updated_at) VALUES (x'00', 't1', 'u', 'f', 'f', 'photo', "
      "'x', 1, "
      "'/f', 'job-1', 'c', 'u');");  // the id does not read as text
  // Three files qualify by job and upload state: p1, p3 and the new row. The two unreadable ones
  // are passed over without an error and are left out of the count, which gives 1.
  auto scan = requeue_job_media_not_uploaded(*db_, "t1", kToJson);
  ASSERT_TRUE(scan) << scan.error().message;
  EXPECT_EQ(*scan, 1);
  EXPECT_EQ(queued_ids(), "p1");
}

TEST_F(MediaUpload, RequeueStopsAtAFailedJsonWriteKeepingWhatItQueued) {
  int calls = 0;
  // Both p1 and p3 are due, so the writer is called twice and fails on the second file.
  const MediaFileToJson fails_second = [&calls](const MediaFile& f) -> core::Result<std::string> {
    if (++calls == 2) return core::fail("cannot write");
    return f.id;
  };
  sql("UPDATE media_files SET upload_refused = NULL;");
  auto scan = requeue_job_media_not_uploaded(*db_, "t1", fails_second);
  ASSERT_FALSE(scan);
  EXPECT_EQ(scan.error().message, "cannot write");
  // The row queued before the failure stays, so the scan is not undone as a whole. A failed write
  // ends it, unlike an unreadable row, which is skipped.
  EXPECT_EQ(*count_sync_queue(*db_, "t1"), 1);
}

TEST_F(MediaUpload, MarkUploadedKeepsReviewWordsAndRefusesAnotherTenantsFile) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The three words approved, rejected and needs_review survive an upload; pending and the unknown
  // word both become synced. p1 is already marked as uploaded from the second round on, and
  // marking it again still succeeds.
  for (const Case c : {Case{"pending", "synced"}, Case{"approved", "approved"}, Case{"rejected", "rejected"},
                       Case{"needs_review", "needs_review"}, Case{"odd", "synced"}}) {
    SCOPED_TRACE(c.before);
    sql(std::string("UPDATE media_files SET quality_status = '") + c.before + "' WHERE id = 'p1';");
    ASSERT_TRUE(mark_media_uploaded(*db_, "t1", "p1", "https://cdn.example/p1.jpg"));
    EXPECT_EQ(scalar("SELECT quality_status FROM media_files WHERE id = 'p1'"), c.after);
  }
  EXPECT_EQ(
      scalar("SELECT cloud_url || ' ' || uploaded_at || ' ' || updated_at FROM media_files WHERE id = 'p1'"),
      std::string("https://cdn.example/p1.jpg ") + kNow + " " + kNow);
  // A missing URL is written as NULL and does not keep the one stored before.
  ASSERT_TRUE(mark_media_uploaded(*db_, "t1", "p1", std::nullopt));
  EXPECT_EQ(scalar("SELECT COALESCE(cloud_url, 'NULL') FROM media_files WHERE id = 'p1'"), "NULL");

  // A file of another tenant is an error here, while the setters in the next test succeed without
  // touching it.
  auto blocked = mark_media_uploaded(*db_, "t2", "p3", "https://evil.example");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, "Media file p3 not found for tenant t2 (cross-tenant update blocked)");
  EXPECT_EQ(scalar("SELECT COALESCE(uploaded_at, 'NULL') FROM media_files WHERE id = 'p3'"), "NULL");
}

TEST_F(MediaUpload, SettersAddTheirContextAndIgnoreOtherTenants) {
  ASSERT_TRUE(set_manifest_path(*db_, "t1", "p1", "/m.json"));
  ASSERT_TRUE(set_cloud_filename(*db_, "t1", "p1", "p1.jpg"));
  ASSERT_TRUE(set_media_quality_status(*db_, "t1", "p1", "approved"));
  // Reports success for t2 but must leave the word set by t1, as the joined columns show.
  ASSERT_TRUE(set_media_quality_status(*db_, "t2", "p1", "rejected"));
  EXPECT_EQ(
      scalar("SELECT manifest_path || cloud_filename || quality_status FROM media_files WHERE id = 'p1'"),
      "/m.jsonp1.jpgapproved");

  // Makes every update of a row fail from here on, so the successful calls have to come first. The
  // trigger fires only for rows that an update matches, which is why the calls below name the real
  // file p1 of t1. Each function puts its own words before the message of the trigger.
  sql("CREATE TRIGGER refuse BEFORE UPDATE ON media_files BEGIN SELECT RAISE(ABORT, 'read-only'); END;");
  EXPECT_EQ(error_of(set_manifest_path(*db_, "t1", "p1", "x")), "Failed to record manifest path: read-only");
  EXPECT_EQ(error_of(set_cloud_filename(*db_, "t1", "p1", "x")),
            "Failed to update cloud_filename: read-only");
  EXPECT_EQ(error_of(set_media_quality_status(*db_, "t1", "p1", "x")),
            "Failed to update photo quality status: read-only");
  EXPECT_EQ(error_of(mark_media_uploaded(*db_, "t1", "p1", std::nullopt)),
            "Failed to update cloud URLs: read-only");
}

TEST_F(MediaUpload, FavouriteToggleFlipsAnyNonZeroToUnsetAndNeedsTheRow) {
  EXPECT_EQ(*toggle_media_favorite_row(*db_, "t1", "p1"), true);
  EXPECT_EQ(*toggle_media_favorite_row(*db_, "t1", "p1"), false);
  // A flag of 2 counts as set and is stored as 0 afterwards; arithmetic such as 1 - 2 would leave
  // -1, which still reads as set.
  sql("UPDATE media_files SET is_favorite = 2 WHERE id = 'p1';");
  EXPECT_EQ(*toggle_media_favorite_row(*db_, "t1", "p1"), false);
  EXPECT_EQ(scalar("SELECT is_favorite FROM media_files WHERE id = 'p1'"), "0");

  EXPECT_EQ(error_of(toggle_media_favorite_row(*db_, "t2", "p1")), "Query returned no rows");
  // A NULL flag is an error and is not taken as unset.
  sql("UPDATE media_files SET is_favorite = NULL WHERE id = 'p2';");
  EXPECT_EQ(error_of(toggle_media_favorite_row(*db_, "t1", "p2")),
            "Invalid column type Null at index: 0, name: is_favorite");
}

TEST_F(MediaUpload, PhotoSyncStatusRowsPreferTheRefusalThenTheGreatestQueueError) {
  // p1 gets two queue errors whose text order is the opposite of their time order, so the expected
  // "b" shows that the greater text wins and not the newer row. p3 has both a refusal and a queue
  // error, and p2 has a queue row only under t2, which must not count.
  sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at, last_error) "
      "VALUES "
      "('t1', 'media_files', 'p1', 'CREATE', '{}', '2026-01-01 00:00:02', 'b: older but greater'),"
      "('t1', 'media_files', 'p1', 'CREATE', '{}', '2026-01-01 00:00:09', 'a: newest'),"
      "('t1', 'media_files', 'p3', 'CREATE', '{}', '2026-01-01 00:00:09', 'z: queue error'),"
      "('t2', 'media_files', 'p2', 'CREATE', '{}', '2026-01-01 00:00:09', 'other tenant');"
      "UPDATE media_files SET upload_refused = 'refused before' WHERE id = 'p2';");
  auto rows = job_photo_sync_status_rows(*db_, "t1", "job-1", std::nullopt);
  ASSERT_TRUE(rows) << rows.error().message;
  // The rows are sorted here so that the test does not depend on the order the query returns.
  std::sort(rows->begin(), rows->end(), [](auto& a, auto& b) { return a.id < b.id; });
  EXPECT_EQ(*rows, (std::vector<PhotoSyncStatusRow>{{"p1", false, "b: older but greater"},
                                                    {"p2", true, "refused before"},
                                                    {"p3", false, "old refusal"}}));

  auto post = job_photo_sync_status_rows(*db_, "t1", "job-1", "post_install");
  EXPECT_EQ(*post, (std::vector<PhotoSyncStatusRow>{{"p3", false, "old refusal"}}));
  EXPECT_TRUE(job_photo_sync_status_rows(*db_, "t1", "job-9", std::nullopt)->empty());
  // q1 has no phase, so a phase filter leaves it out, while the call without a phase finds it.
  EXPECT_TRUE(job_photo_sync_status_rows(*db_, "t2", "job-1", "pre_install")->empty());
  EXPECT_EQ(job_photo_sync_status_rows(*db_, "t2", "job-1", std::nullopt)->size(), 1u);

  sql("UPDATE media_files SET upload_refused = NULL, uploaded_at = NULL WHERE id = 'p3';"
      "DELETE FROM sync_queue WHERE record_id = 'p3';");
  post = job_photo_sync_status_rows(*db_, "t1", "job-1", "post_install");
  // With no refusal, no queue error and no upload time, the row is unsynced and its error is
  // absent, not an empty text.
  EXPECT_EQ(*post, (std::vector<PhotoSyncStatusRow>{{"p3", false, std::nullopt}}));

  // A row that cannot be read fails the whole list.
  sql("UPDATE media_files SET id = NULL WHERE id = 'p3';");
  // p1 and p2 are still readable, yet no partial list comes back; the requeue above skips such
  // rows instead.
  auto broken = job_photo_sync_status_rows(*db_, "t1", "job-1", std::nullopt);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error().message, "Invalid column type Null at index: 0, name: id");
}

TEST_F(MediaUpload, PhotoSyncStatusRowReaderTakesEachColumnByItsStorageClass) {
  struct Case {
    const char* columns;  // id, synced, last_error
    const char* expect;   // "id|synced|error" or the failure text
  };
  // For synced, NULL reads as false and any integer but 0 as true, so 2 and -1 give 1. Nothing is
  // converted: 1.0 and '1' are refused although they look like 1. The two broken texts differ:
  // 0xff can never begin a character, so it is invalid at index 0, while in x'6fe2' the letter o
  // is followed by 0xe2, which starts a three-byte character that the text cuts off, hence
  // incomplete from index 1.
  const Case cases[] = {
      {"'m', 1, NULL", "m|1|-"},
      {"'m', NULL, 'e'", "m|0|e"},
      {"'m', 2, NULL", "m|1|-"},
      {"'m', -1, NULL", "m|1|-"},
      {"'m', 0, 'e'", "m|0|e"},
      {"NULL, 1, NULL", "Invalid column type Null at index: 0, name: id"},
      {"7, 1, NULL", "Invalid column type Integer at index: 0, name: id"},
      {"x'6d', 1, NULL", "Invalid column type Blob at index: 0, name: id"},
      {"'m', 1.0, NULL", "Invalid column type Real at index: 1, name: synced"},
      {"'m', '1', NULL", "Invalid column type Text at index: 1, name: synced"},
      {"'m', 1, 5", "Invalid column type Integer at index: 2, name: last_error"},
      {"'m', 1, 2.5", "Invalid column type Real at index: 2, name: last_error"},
      {"'m', 1, x'00'", "Invalid column type Blob at index: 2, name: last_error"},
      {"CAST(x'ff' AS TEXT), 1, NULL",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      {"'m', 1, CAST(x'6fe2' AS TEXT)",
       "Conversion error from type Text at index: 2, incomplete utf-8 byte sequence from index 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    // Columns of a VALUES list have no declared type, so each literal reaches the reader in its
    // own storage class. SQLite calls them column1, column2 and column3; the aliases supply the
    // names that the error messages quote.
    auto stmt = db_->connection().prepare(
        std::string("SELECT column1 AS id, column2 AS synced, column3 AS last_error "
                    "FROM (VALUES (") +
        c.columns + "))");
    ASSERT_TRUE(stmt) << stmt.error().message;
    ASSERT_TRUE(*stmt->step());
    auto row = read_photo_sync_status_row(stmt->row());
    // Folds success and failure into one string, with "-" for an absent error, so that one
    // comparison covers both kinds of case.
    const std::string got =
        row ? row->id + "|" + (row->synced ? "1" : "0") + "|" + row->last_error.value_or("-")
            : row.error().message;
    EXPECT_EQ(got, c.expect);
  }
}

}  // namespace
}  // namespace solvaro::testing
