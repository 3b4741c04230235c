/*
 * Checks how media rows are listed, paged, mapped, counted, inserted, changed and deleted, against
 * a real SQLite file. The fixture seeds files with one-letter ids, so a listing can be joined into
 * a string such as "edcba" that shows both membership and order. Tests go through the query
 * functions on db_, and use raw SQL on a second connection to plant values or states that those
 * functions would not write. Every test gets a fresh file, but within one test changes add up, so
 * later checks may depend on earlier ones.
 */
#include "solvaro/database/media_queries.hpp"

#include "database_fixture.hpp"
#include "solvaro/database/analysis_queries.hpp"

namespace solvaro::testing {
namespace {

// Two tenants' media: t1 holds five files of mixed kinds, t2 one file whose
// title would match every search of t1.
class MediaQueries : public DatabaseTest {
 protected:
  // The times lie one second apart, so newest first reads e, d, c, b, a. The sizes add up to 1500
  // for t1, and the names and titles are picked for the search cases. b has the empty string as
  // its job while c and d have NULL, two states that the queries do not always treat alike. The
  // file of t2 is the newest of all, so a listing that leaks it shows it at the front.
  void SetUp() override {
    DatabaseTest::SetUp();
    MediaFile a = photo("a", "t1", "2026-01-01T00:00:01+00:00");
    a.original_filename = "AB.jpg";
    a.job_id = "job-1";
    a.phase = "pre_install";
    a.is_favorite = true;
    a.file_size = 100;
    MediaFile b = photo("b", "t1", "2026-01-01T00:00:02+00:00");
    b.original_filename = "x.png";
    b.title = "Cab";
    b.job_id = "";
    b.file_size = 200;
    MediaFile c = photo("c", "t1", "2026-01-01T00:00:03+00:00");
    c.original_filename = "y.pdf";
    c.file_type = "document";
    c.description = "50% done";
    c.file_size = 300;
    MediaFile d = photo("d", "t1", "2026-01-01T00:00:04+00:00");
    d.original_filename = "z";
    d.file_type = "compliance";
    d.file_size = 400;
    MediaFile e = photo("e", "t1", "2026-01-01T00:00:05+00:00");
    e.original_filename = "";
    e.file_type = "video";
    e.job_id = "job-1";
    e.file_size = 500;
    MediaFile other = photo("o", "t2", "2026-01-01T00:00:09+00:00");
    other.title = "AB Cab 50% done";
    for (const auto& f : {a, b, c, d, e, other}) add(f);
  }

  // Joins the ids in listing order. A failed query is recorded as a test failure and gives "",
  // which is also what an empty listing gives.
  std::string ids(const MediaFilter& filter, std::string tenant = "t1") {
    auto files = query_media_files(*db_, tenant, filter);
    EXPECT_TRUE(files) << files.error().message;
    std::string out;
    for (const auto& f : files.value_or(std::vector<MediaFile>{})) out += f.id;
    return out;
  }
};

TEST_F(MediaQueries, FiltersListTheTenantsFilesNewestFirst) {
  struct Case {
    const char* name;
    MediaFilter filter;
    const char* ids;
  };
  // Filters combine with AND: a job plus unassigned_only finds nothing, while the empty job plus
  // unassigned_only finds b alone, since the NULL jobs of c and d do not equal "". Search text
  // sits inside a wildcard pattern, so "%" also matches e with its empty name, but "_" needs one
  // character and drops e. Limit 2 with offset 1 skips e and gives "dc". In the combined case a
  // and b both contain "b", and limit 1 keeps the newer b.
  const Case cases[] = {
      {"nothing set", {}, "edcba"},
      {"file type", {.file_type = "photo"}, "ba"},
      {"job", {.job_id = "job-1"}, "ea"},
      {"unassigned: NULL or empty job", {.unassigned_only = true}, "dcb"},
      {"unassigned with a job", {.job_id = "job-1", .unassigned_only = true}, ""},
      {"unassigned with the empty job", {.job_id = "", .unassigned_only = true}, "b"},
      {"favourites", {.favorites_only = true}, "a"},
      {"flags given as false", {.unassigned_only = false, .favorites_only = false}, "edcba"},
      {"search ignores ASCII case in name and title", {.search = "ab"}, "ba"},
      {"search in description", {.search = "done"}, "c"},
      {"empty search", {.search = ""}, "edcba"},
      {"percent matches all", {.search = "%"}, "edcba"},
      {"underscore needs one character", {.search = "_"}, "dcba"},
      {"literal percent is a wildcard too", {.search = "0%"}, "c"},
      {"limit 0", {.limit = 0}, ""},
      {"limit 2 offset 1", {.limit = 2, .offset = 1}, "dc"},
      {"negative limit has no bound", {.limit = -1}, "edcba"},
      {"offset alone", {.offset = 3}, "ba"},
      {"negative offset counts as none", {.limit = 2, .offset = -4}, "ed"},
      {"combined", {.file_type = "photo", .search = "b", .limit = 1}, "b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids(c.filter), c.ids);
  }
  EXPECT_EQ(ids({}, "t2"), "o");
  EXPECT_EQ(ids({}, "nobody"), "");
}

// A whole listing is ordered in memory, a page of it by SQLite: both order
// equal times by id and compare the times byte by byte.
TEST_F(MediaQueries, EveryPageAgreesWithTheWholeListingOnTiesAndBytes) {
  // Inserted so that neither the insertion order nor its reverse is the listing order.
  for (auto [id, created_at] : {std::pair{"n", "2026-01-01T00:00:03+00:00"},
                                {"p", "2026-01-01T00:00:03+00:00"},
                                {"m", "2026-01-01T00:00:03+00:00"},
                                {"z", "2026-01-01T00:00:0\xC3\xA9"},  // a high byte sorts above every digit
                                {"y", "2026-01-01T00:00:05+00:00 "}}) {  // longer than e's time, so newer
    // These files go in on top of the five from SetUp, so c shares its time with m, n and p.
    add(photo(id, "t1", created_at));
  }
  const std::string whole = ids({});
  // z leads because 0xC3 is greater than any digit when bytes compare as unsigned; as signed chars
  // it would sort last. The four files at second 03 follow in rising id order, c, m, n, p,
  // although times run downwards.
  EXPECT_EQ(whole, "zyedcmnpba");
  EXPECT_EQ(ids({.limit = -1}), whole);
  std::string paged;
  // Ten files in pages of 3 start at offsets 0, 3, 6 and 9, the last page holding one file. The
  // page from offset 3 is "dcm", so a page border falls inside the tie and would lose or repeat a
  // file if the tie order were not fixed.
  for (int offset = 0; offset < 12; offset += 3) paged += ids({.limit = 3, .offset = offset});
  EXPECT_EQ(paged, whole);
  EXPECT_EQ(ids({.file_type = "photo"}), "zymnpba");
  // Offset 2 skips z and y and lands at the start of the tied photos.
  EXPECT_EQ(ids({.file_type = "photo", .limit = 3, .offset = 2}), "mnp");
}

// The rows are read in the table's order but a faulty one is reported as a
// listing in order meets it: the newest first.
TEST_F(MediaQueries, TheNewestFaultyRowNamesTheError) {
  // a was inserted first and is the oldest, e is the newest. Reporting the first fault met in
  // table order would name quality_status of a instead of file_size of e.
  sql("UPDATE media_files SET quality_status = NULL WHERE id = 'a';"
      "UPDATE media_files SET file_size = 'big' WHERE id = 'e';");
  EXPECT_EQ(error_of(query_media_files(*db_, "t1", {})),
            "Invalid column type Text at index: 7, name: file_size");
  EXPECT_EQ(error_of(query_media_files(*db_, "t1", {.limit = 10})),
            "Invalid column type Text at index: 7, name: file_size");
}

TEST_F(MediaQueries, APhaseListingIsByteExactNewestFirstAndWithinTheTenant) {
  // f is newer than a, both pre_install of job-1 in t1; the others differ in one respect each.
  for (auto [id, tenant, phase] :
       {std::tuple{"f", "t1", "pre_install"}, std::tuple{"g", "t1", "Pre_install"},
        std::tuple{"h", "t2", "pre_install"}, std::tuple{"i", "t1", "pre_install "}}) {
    // Each new file shares this later time, so f must come before a in the listing of their phase.
    MediaFile file = photo(id, tenant, "2026-01-02T00:00:00+00:00");
    file.job_id = "job-1";
    file.phase = phase;
    add(file);
  }
  const auto listed = [&](std::string tenant, std::string job, std::string phase) {
    std::string out;
    const auto files = list_phase_media_files(*db_, tenant, job, phase);
    for (const auto& f : files.value()) out += f.id;
    return out;
  };
  EXPECT_EQ(listed("t1", "job-1", "pre_install"), "fa");
  EXPECT_EQ(listed("t1", "job-1", "Pre_install"), "g");
  // e is in job-1 with a NULL phase, so the empty result also shows that an empty phase does not
  // stand for NULL.
  EXPECT_EQ(listed("t1", "job-1", ""), "");
  EXPECT_EQ(listed("t1", "job-", "pre_install"), "");
  // h and the files of t1 carry the same job id and phase, so the tenant alone keeps them apart.
  EXPECT_EQ(listed("t2", "job-1", "pre_install"), "h");
}

TEST_F(MediaQueries, RowsRoundTripWithEveryFieldAndStayWithinTheirTenant) {
  // The optional fields are filled so that a column left out or swapped with another breaks the
  // comparison below. A field added to MediaFile needs a value here as well: if it stays at its
  // default on both sides, a forgotten column goes unnoticed.
  MediaFile full = photo("full", "t1");
  full.thumbnail_path = "/thumb";
  full.title = "";
  full.description = "desc";
  full.tags = R"(["roof","meter"])";
  full.job_id = "job-2";
  full.phase = "post_install";
  full.location = "Leeds";
  full.is_favorite = true;
  full.cloud_filename = "cloud.jpg";
  full.cloud_url = "https://example.invalid/cloud.jpg";
  full.lat = 53.8;
  full.long_ = -1.55;
  full.heading = 270;
  full.altitude_m = 41.5;
  full.accuracy_m = 3.25;
  full.heading_accuracy = 9;
  full.manifest_path = "/manifest.json";
  full.captured_at = "2026-01-01T00:00:00.123+00:00";
  add(full);

  auto loaded = load_media_file_row(*db_, "t1", "full");
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, full);  // uploaded_at is not written by an insert
  // Nothing above sets these two columns, so this shows what a plain insert leaves in them.
  EXPECT_EQ(
      scalar(
          "SELECT sync_status || '/' || COALESCE(upload_refused, 'NULL') FROM media_files WHERE id = 'full'"),
      "pending/NULL");

  // A file of another tenant reads as not found: the call succeeds and holds an empty optional,
  // not an error.
  auto foreign = load_media_file_row(*db_, "t2", "full");
  ASSERT_TRUE(foreign);
  EXPECT_FALSE(*foreign);
}

TEST_F(MediaQueries, InsertNeedsAnExistingJobUnlessTheJobIsNull) {
  MediaFile orphan = photo("orphan", "t1");
  orphan.job_id = "no-such-job";
  // Calls the insert directly, because add() would first create the missing job and the foreign
  // key would then hold.
  auto refused = insert_media_file(*db_, orphan);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "FOREIGN KEY constraint failed");

  // SQLite does not check a foreign key that is NULL. The refused attempt stored nothing, so the
  // same id is still free.
  orphan.job_id.reset();
  EXPECT_TRUE(insert_media_file(*db_, orphan));

  auto duplicate = insert_media_file(*db_, orphan);
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().message, "UNIQUE constraint failed: media_files.id");
}

TEST_F(MediaQueries, MappingIsStrictForTheFirstTwentyColumnsAndLenientAfter) {
  struct Case {
    const char* change;
    const char* error;  // empty: the row still reads
  };
  // SQLite lets these values into the columns whatever their declared type, so the reader has to
  // catch them. Indexes count from 0 in the order the row is read, and the name is that of the
  // column. In the last case the columns lie in the lenient part, where a value of the wrong type
  // reads as absent and the row survives.
  const Case cases[] = {
      {"quality_status = NULL", "Invalid column type Null at index: 17, name: quality_status"},
      {"is_favorite = NULL", "Invalid column type Null at index: 16, name: is_favorite"},
      {"is_favorite = 'yes'", "Invalid column type Text at index: 16, name: is_favorite"},
      {"file_size = 'big'", "Invalid column type Text at index: 7, name: file_size"},
      {"file_size = 1.5", "Invalid column type Real at index: 7, name: file_size"},
      {"title = x'00'", "Invalid column type Blob at index: 10, name: title"},
      {"id = CAST(x'ff' AS TEXT)",
       "Conversion error from type Text at index: 0, invalid utf-8 sequence of 1 bytes from index 0"},
      {"lat = 'north', cloud_url = x'01', uploaded_at = x'00'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    sql(std::string("UPDATE media_files SET ") + c.change +
        " WHERE rowid = (SELECT rowid FROM media_files WHERE id = 'c');");
    auto listed = query_media_files(*db_, "t1", {});
    if (*c.error) {
      ASSERT_FALSE(listed);
      EXPECT_EQ(listed.error().message, c.error);
    } else {
      ASSERT_TRUE(listed) << listed.error().message;
      EXPECT_EQ(listed->size(), 5u);
      // Index 2 is c in the order e, d, c, b, a.
      EXPECT_FALSE((*listed)[2].lat || (*listed)[2].cloud_url || (*listed)[2].uploaded_at);
    }
    // Finds the row by its time, since one case has replaced its id. A new c with the same time
    // then takes its place, so each case starts with one intact row at the same position.
    sql("DELETE FROM media_files WHERE rowid = (SELECT rowid FROM media_files WHERE tenant_id = 't1' AND "
        "created_at = '2026-01-01T00:00:03+00:00');");
    MediaFile again = photo("c", "t1", "2026-01-01T00:00:03+00:00");
    again.file_type = "document";
    add(again);
  }
  // A favourite flag of 2 reads as set.
  sql("UPDATE media_files SET is_favorite = 2 WHERE id = 'b';");
  EXPECT_TRUE((*load_media_file_row(*db_, "t1", "b"))->is_favorite);
}

TEST_F(MediaQueries, StatsCountEachKindAndAreZeroOnAnEmptyTable) {
  auto stats = media_stats(*db_, "t1");
  ASSERT_TRUE(stats);
  // The video e counts only towards the files and the size. The expected 2 for unassigned_photos
  // fits c and d, the files with a NULL job, though neither is a photo; b has an empty job, which
  // unassigned_only does list, and would make it 3. A leaked file of t2 would raise the size from
  // 1500 to 2500.
  EXPECT_EQ(*stats, (MediaStats{.total_files = 5,
                                .total_photos = 2,
                                .total_documents = 1,
                                .total_compliance = 1,
                                .total_size_bytes = 1500,
                                .favorites_count = 1,
                                .unassigned_photos = 2}));
  auto empty = media_stats(*db_, "nobody");
  ASSERT_TRUE(empty);
  // SQL gives NULL for a sum over no rows, so a tenant without files must still come out as zeros
  // and not as a failed read.
  EXPECT_EQ(*empty, MediaStats{});
}

TEST_F(MediaQueries, MetadataUpdateKeepsAbsentFieldsAndClearsRefusalOnlyOnARealMove) {
  // job-2 has to exist before the cases run, or the foreign key would refuse the move to it.
  ASSERT_TRUE(ensure_placeholder_job(*db_, "job-2", "t1"));
  struct Case {
    const char* name;
    MediaMetadataUpdate update;
    const char* job_phase_refused;  // after the update
  };
  // An absent field keeps its column, while an empty job or phase is stored as NULL. The refusal
  // goes only when the job or phase really gets another value: naming job-1 again keeps it, moving
  // to job-2 or detaching clears it.
  const Case cases[] = {
      {"nothing given", {}, "job-1|pre_install|refused"},
      {"same job", {.job_id = "job-1"}, "job-1|pre_install|refused"},
      {"same phase", {.phase = "pre_install"}, "job-1|pre_install|refused"},
      {"other job", {.job_id = "job-2"}, "job-2|pre_install|NULL"},
      {"empty job detaches", {.job_id = ""}, "NULL|pre_install|NULL"},
      {"other phase", {.phase = "post_install"}, "job-1|post_install|NULL"},
      {"empty phase detaches", {.phase = ""}, "job-1|NULL|NULL"},
      {"title only", {.title = "New"}, "job-1|pre_install|refused"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the row back to one starting state for each case. The time 'old' lets the check below
    // prove that even an update with nothing given stamps the row from the clock.
    sql("UPDATE media_files SET job_id = 'job-1', phase = 'pre_install', upload_refused = 'refused', "
        "updated_at = 'old' WHERE id = 'a';");
    ASSERT_TRUE(update_media_file_metadata(*db_, "t1", "a", c.update));
    EXPECT_EQ(scalar("SELECT COALESCE(job_id, 'NULL') || '|' || COALESCE(phase, 'NULL') || '|' || "
                     "COALESCE(upload_refused, 'NULL') FROM media_files WHERE id = 'a'"),
              c.job_phase_refused);
    EXPECT_EQ(scalar("SELECT updated_at FROM media_files WHERE id = 'a'"), kNow);
  }

  // An empty title is kept as an empty string, unlike an empty job or phase, which becomes NULL.
  ASSERT_TRUE(update_media_file_metadata(*db_, "t1", "a", {.title = "", .tags = "[]", .location = "Hull"}));
  auto a = **load_media_file_row(*db_, "t1", "a");
  EXPECT_EQ(a.title, "");
  EXPECT_EQ(a.tags, "[]");
  EXPECT_EQ(a.location, "Hull");
  EXPECT_EQ(a.original_filename, "AB.jpg");

  // For another tenant the update reports success but changes nothing, so the title has to be read
  // back.
  ASSERT_TRUE(update_media_file_metadata(*db_, "t2", "a", {.title = "hijack"}));
  EXPECT_EQ((*load_media_file_row(*db_, "t1", "a"))->title, "");

  auto no_job = update_media_file_metadata(*db_, "t1", "a", {.job_id = "no-such-job"});
  ASSERT_FALSE(no_job);
  EXPECT_EQ(no_job.error().message, "FOREIGN KEY constraint failed");
}

TEST_F(MediaQueries, DeleteTakesAnalysesAlongAndIsBlockedByAValidation) {
  ASSERT_TRUE(save_media_analysis_row(*db_, {"an-1", "a", "auto_classify", "{}", "c", "u"}));
  ASSERT_TRUE(delete_media_file_row(*db_, "t2", "a"));  // another tenant: nothing happens
  ASSERT_TRUE(*load_media_file_row(*db_, "t1", "a"));

  ASSERT_TRUE(delete_media_file_row(*db_, "t1", "a"));
  EXPECT_FALSE(*load_media_file_row(*db_, "t1", "a"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM media_analysis"), "0");

  // The validation row points at b, and its foreign key stops the delete, whereas the analysis of
  // a was removed together with its file.
  sql("INSERT INTO validation_results (id, photo_id, job_id, validation_status, validated_at, validated_by, "
      "synced_at) VALUES ('v', 'b', 'j', 'approved', 'x', 'y', 'z');");
  auto blocked = delete_media_file_row(*db_, "t1", "b");
  ASSERT_FALSE(blocked);
  EXPECT_EQ(blocked.error().message, "FOREIGN KEY constraint failed");
  EXPECT_TRUE(*load_media_file_row(*db_, "t1", "b"));
}

}  // namespace
}  // namespace solvaro::testing
