// The pull through the real program against the loopback Firebase fake: the
// first pull asks for everything and remembers the provider's time, the next
// one sends it back, and a failure at any step leaves that time alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

using ::testing::ElementsAre;

// Tells the pull's Firestore traffic from other hosts' requests in the fake's log, and aims the
// scripted 503 replies.
const std::string kFirestore = "firestore.googleapis.com";

// Firestore's REST form tags each value with its type, so a document field is {"stringValue":
// "u1"} and not a bare "u1".
nlohmann::json text(std::string_view t) {
  return {{"stringValue", t}};
}

// Each test seeds the database and the fake, runs one command per program start, then reads the
// rows and the logged queries. What one pull leaves for the next is in sync_metadata, keyed by
// tenant, so the tests judge a pull by that row as much as by its answer.
class SyncPullInvoke : public SignInInvoke {
 protected:
  void SetUp() override {
    SignInInvoke::SetUp();
    // Has to come before the inserts: a run without commands is what creates the tables they need.
    run_lines({});  // the registry and the database
    // The ids j1, p1 and u1 are the ones the cloud documents name, so a pulled document finds its
    // local row. The status 'assigned' is the starting value that shows whether a pull wrote
    // anything.
    sql("INSERT INTO jobs (id, tenant_id, address, postcode, customer_name, installation_type, status, created_at,"
        " updated_at) VALUES ('j1', 'acme', 'a', 'p', 'c', 'solar', 'assigned', 't', 't');"
        "INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type,"
        " file_size, file_path, job_id, phase, created_at, updated_at) VALUES ('p1', 'acme', 'u1', 'p1.jpg',"
        " 'p1.jpg', 'photo', 'image/jpeg', 1, 'acme/p1.jpg', 'j1', 'pre_install', 't', 't')");
    // The user in this token, u1, is the value the pull's filters must carry. command_as finds the
    // file again by tenant name, as acme.session.
    write_session("acme", cloud().id_token("acme-prod", "u1"));
    write_session("cloudco", "cf-token");
  }

  // Replaces the whole document at `path`, so a second put for jobs/j1 has to repeat the
  // assignment field or the query would no longer match it. Both document times come from the
  // fake's own clock.
  void put(const std::string& path, nlohmann::json fields) {
    cloud().with_world([&](fakes::World& w) {
      w.projects.at("acme-prod").documents[path] = {std::move(fields), w.now_rfc3339(), w.now_rfc3339()};
    });
  }

  // One `command` as `tenant` ("" for nobody): its answer line and the program's other lines.
  std::pair<std::string, std::vector<std::string>> command_as(const std::string& tenant, const std::string& command) {
    std::vector<std::string> args;
    // Without a session argument the program runs as nobody, which is how the "Not authenticated"
    // case is reached.
    if (!tenant.empty()) args = {"--session", (root_ / (tenant + ".session")).string()};
    Ran ran = run(args, request(command, nlohmann::json::object()) + "\n");
    std::vector<std::string> lines;
    std::istringstream err(ran.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    // Drops the newline that ends the answer so tests can compare it with a bare JSON text. The
    // check is needed because pop_back on an empty string is undefined.
    if (!ran.out.empty()) ran.out.pop_back();
    return {ran.out, lines};
  }

  std::pair<std::string, std::vector<std::string>> pull(const std::string& tenant) {
    return command_as(tenant, "sync_from_cloud");
  }

  // The field filters of the structured query sent to `collection`, as "field op value" texts.
  std::vector<std::string> filters_sent(std::string_view collection) {
    // The log grows over every run until clear_requests, so after two pulls without a clear this
    // returns the filters of both, in the order sent.
    std::vector<std::string> out;
    for (const auto& r : cloud().requests()) {
      if (r.host != kFirestore || !r.path.ends_with(":runQuery")) continue;
      const auto q = nlohmann::json::parse(r.body)["structuredQuery"];
      // Other collections are skipped before their `where` is touched. For the wanted one a
      // compositeFilter is expected even around a single filter, since reading a missing key of a
      // const json object is undefined.
      if (q["from"][0]["collectionId"] != collection) continue;
      for (const auto& f : q["where"]["compositeFilter"]["filters"]) {
        // The value is dumped with its type tag, so the test also pins the type: uploadedBy EQUAL
        // {"stringValue":"u1"}.
        out.push_back(fmt::format("{} {} {}", f["fieldFilter"]["field"]["fieldPath"].get<std::string>(),
                                  f["fieldFilter"]["op"].get<std::string>(), f["fieldFilter"]["value"].dump()));
      }
    }
    return out;
  }
};

TEST_F(SyncPullInvoke, TheFirstPullSendsNoTimeAndTheNextSendsTheStoredOne) {
  // The year 2999 keeps the job's change later than any pull time, so the second pull still counts
  // it.
  put("jobs/j1", {{"assignedSubcontractorId", text("u1")}, {"status", text("approved")},
                  {"updatedAt", text("2999-01-01T00:00:00.000Z")}});
  // This verdict's validatedAt lies before the time the first pull will store, which is what makes
  // it drop out of the second pull.
  put("validation_results/v1", {{"uploadedBy", text("u1")}, {"photoId", text("p1")}, {"jobId", text("j1")},
                                {"validationStatus", text("Approved")}, {"validatedAt", text("2026-01-01T00:00:00Z")}});
  put("admin_tasks/k1", {{"assignedTo", text("u1")}, {"status", text("pending")}, {"title", text("Retake")},
                         {"taskType", text("photo_review")}, {"createdAt", text("2026-01-01T00:00:00Z")}});

  auto [answer, lines] = pull("acme");
  // The photo is counted as updated although its verdict word is not accepted and quality_status
  // still reads 'pending' below.
  EXPECT_EQ(answer, R"({"ok":{"jobs_updated":1,"photos_updated":1,"tasks_received":1,"workflows_updated":0}})");
  EXPECT_THAT(lines, ::testing::Contains("📥 Pull sync: 1 jobs, 1 photos, 1 tasks"));
  // One filter and no validatedAt: with no stored time the query is not narrowed by time at all.
  EXPECT_THAT(filters_sent("validation_results"), ElementsAre(R"(uploadedBy EQUAL {"stringValue":"u1"})"));
  EXPECT_THAT(filters_sent("jobs"), ElementsAre(R"(assignedSubcontractorId EQUAL {"stringValue":"u1"})"));
  EXPECT_THAT(rows("SELECT status FROM jobs WHERE id = 'j1'"), ElementsAre("approved"));
  EXPECT_THAT(rows("SELECT quality_status FROM media_files"), ElementsAre("pending"));  // "Approved" is no word
  EXPECT_THAT(rows("SELECT id, title FROM admin_tasks"), ElementsAre("k1|Retake"));
  const auto stored = rows("SELECT tenant_id, last_pull_at FROM sync_metadata");
  ASSERT_EQ(stored.size(), 1u);
  // rows joins columns with "|", so cutting the five characters of "acme|" leaves the time alone.
  // The size assertion above keeps the index valid.
  const std::string pulled_at = stored[0].substr(std::string("acme|").size());
  // The form is checked because this very text goes back to the provider as a filter value in the
  // next pull.
  EXPECT_TRUE(core::parse_rfc3339(pulled_at) && pulled_at.ends_with("+00:00")) << stored[0];

  // The verdict was given before that time, so it is not asked for again.
  cloud().clear_requests();
  // Only the photo count falls to 0; the unchanged job and task are received and counted again.
  EXPECT_EQ(pull("acme").first,
            R"({"ok":{"jobs_updated":1,"photos_updated":0,"tasks_received":1,"workflows_updated":0}})");
  // The stored time is sent back character for character. The doubled braces are fmt's escape and
  // come out as single ones.
  EXPECT_THAT(filters_sent("validation_results"),
              ElementsAre(R"(uploadedBy EQUAL {"stringValue":"u1"})",
                          fmt::format(R"(validatedAt GREATER_THAN_OR_EQUAL {{"stringValue":"{}"}})", pulled_at)));

  // The pull time cannot be stored: the rows of this pull stay, the time does not move.
  sql("UPDATE sync_metadata SET last_pull_at = '2026-01-01T00:00:00+00:00';"
      "CREATE TRIGGER no_pull_time BEFORE UPDATE ON sync_metadata BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  // A status not used before, so the row shows that this pull wrote it and not the first one.
  put("jobs/j1", {{"assignedSubcontractorId", text("u1")}, {"status", text("completed")},
                  {"updatedAt", text("2999-01-01T00:00:00.000Z")}});
  // The known time was set before the trigger was created, because the trigger aborts every later
  // update of sync_metadata, the test's own included.
  auto [refused, refused_lines] = pull("acme");
  EXPECT_EQ(refused, R"({"err":"injected"})");
  // The summary line belongs to a finished pull, so it must be missing when the last write fails.
  EXPECT_THAT(refused_lines, ::testing::Not(::testing::Contains(::testing::HasSubstr("📥 Pull sync:"))));
  // The job row is not rolled back with the failed time. Since the time stays at the older value,
  // the next pull asks from there again and repeats work instead of skipping a change.
  EXPECT_THAT(rows("SELECT status FROM jobs WHERE id = 'j1'"), ElementsAre("completed"));
  EXPECT_THAT(rows("SELECT last_pull_at FROM sync_metadata"), ElementsAre("2026-01-01T00:00:00+00:00"));
}

// The time is kept per company even when there is no Firestore to ask, so here it is stored
// without a single request having been made.
TEST_F(SyncPullInvoke, ACloudflareCompanyPullsNothingButItsTimeIsStillKept) {
  auto [answer, lines] = pull("cloudco");
  EXPECT_EQ(answer, R"({"ok":{"jobs_updated":0,"photos_updated":0,"tasks_received":0,"workflows_updated":0}})");
  EXPECT_THAT(lines, ::testing::Contains("📥 Pull sync: 0 jobs, 0 photos, 0 tasks"));
  EXPECT_TRUE(cloud().requests().empty());
  const auto stored = rows("SELECT tenant_id FROM sync_metadata WHERE last_pull_at IS NOT NULL");
  EXPECT_THAT(stored, ElementsAre("cloudco"));
}

TEST_F(SyncPullInvoke, AFailedStepRejectsWithItsTextAndLeavesThePullTimeAlone) {
  // A known time set in advance makes both a cleared and a moved value visible at the end.
  sql("INSERT INTO sync_metadata (tenant_id, last_pull_at) VALUES ('acme', '2026-01-01T00:00:00+00:00')");
  EXPECT_EQ(pull("").first, R"({"err":"Not authenticated"})");

  // The empty path and method match any request to the host, so the fault hits the pull's first
  // Firestore request, which the error text shows to be the jobs query.
  cloud().push_fault({kFirestore, "", ""}, fakes::Fault::status(503, "jobs are down"));
  EXPECT_EQ(pull("acme").first, R"({"err":"Failed to query jobs: jobs are down"})");

  // A reading of the last pull time that fails is the database's text.
  sql("ALTER TABLE sync_metadata RENAME COLUMN last_pull_at TO pulled");
  // The 503 was used up by the pull before, so this error can only come from reading the renamed
  // column.
  EXPECT_EQ(pull("acme").first, R"({"err":"no such column: last_pull_at"})");
  // Has to be undone before the final check, which selects last_pull_at by name.
  sql("ALTER TABLE sync_metadata RENAME COLUMN pulled TO last_pull_at");

  EXPECT_THAT(rows("SELECT tenant_id, last_pull_at FROM sync_metadata"),
              ElementsAre("acme|2026-01-01T00:00:00+00:00"));
  EXPECT_THAT(rows("SELECT status FROM jobs"), ElementsAre("assigned"));
}

}  // namespace
// full_sync runs the push, then the pull. The test breaks first one half and then the other, and
// reads from the queue and sync_metadata how far each run got.
TEST_F(SyncPullInvoke, AFullSyncPullsOnlyAfterItsPushSucceeded) {
  // The photo counts as already uploaded, so its queue row is only left to be deleted. The trigger
  // refuses that delete, which fails the push without any network traffic.
  sql("UPDATE media_files SET uploaded_at = '2026-01-01T00:00:00+00:00';"  // nothing of its own to push
      "INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at, attempts)"
      " VALUES ('acme', 'media_files', 'p1', 'CREATE', '{}', '2026-01-01 00:00:00', 5);"
      "CREATE TRIGGER no_purge BEFORE DELETE ON sync_queue BEGIN SELECT RAISE(ABORT, 'injected'); END;");
  EXPECT_EQ(command_as("acme", "full_sync").first, R"({"err":"injected"})");
  // No request and no sync_metadata row together show that the pull never began.
  EXPECT_TRUE(cloud().requests().empty());
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_metadata"), ElementsAre("0"));

  // The push is done (its queue emptied) when the pull fails.
  sql("DROP TRIGGER no_purge");
  cloud().push_fault({kFirestore, "", ""}, fakes::Fault::status(503, "jobs are down"));
  EXPECT_EQ(command_as("acme", "full_sync").first, R"({"err":"Failed to query jobs: jobs are down"})");
  // The push's work is kept when the pull fails after it: the queue is empty although the command
  // answered with an error.
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_queue"), ElementsAre("0"));
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_metadata"), ElementsAre("0"));

  // Both obstacles are gone now, the trigger dropped and the fault spent, so the same command goes
  // through.
  auto [answer, lines] = command_as("acme", "full_sync");
  // A pattern is used because last_sync_at differs in each run; every other value and the key
  // order stay fixed.
  EXPECT_THAT(answer, ::testing::MatchesRegex(
                          R"(\{"ok":\{"push":\{"last_sync_at":"[^"]+","pending_uploads":0,"pending_downloads":0,)"
                          R"("is_syncing":false,"last_error":null,"uploaded":0,"failed":0,"sync_errors":\[\]\},)"
                          R"("pull":\{"jobs_updated":0,"photos_updated":0,"tasks_received":0,"workflows_updated":0\}\}\})"));
  EXPECT_THAT(lines, ::testing::Contains("📥 Pull sync: 0 jobs, 0 photos, 0 tasks"));
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_metadata"), ElementsAre("1"));
}

}  // namespace solvaro::testing
