// The upload side's status, queue and refusal commands through the real
// program, for two companies sharing one database: each sees and changes
// only its own rows, and nothing is sent anywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/json/reader.hpp"
#include "signed_in_fixture.hpp"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;
using solvaro::testing::Ran;
using solvaro::testing::SignedInInvoke;

// Compared as text, so the order of the keys is part of what the tests pin.
constexpr const char* kEmptyStatus =
    R"({"last_sync_at":null,"pending_uploads":0,"pending_downloads":0,"is_syncing":false,"last_error":null,)"
    R"("uploaded":0,"failed":0,"sync_errors":[]})";

// Two companies are signed up in one database and rows are written straight into its tables, so a
// test can build states such as a queued error or a refusal without running an upload. Each
// command is then asked as t1, t2 or nobody.
class SyncStatusInvoke : public SignedInInvoke {
 protected:
  void SetUp() override { sign_up({"t1", "t2"}); }

  // A media file; "NULL" leaves a column empty.
  void media(const std::string& id, const std::string& tenant, const std::string& job, const std::string& phase,
             const std::string& uploaded_at = "NULL", const std::string& refused = "NULL") {
    // Several files can share a job because a repeated job id is ignored; it then stays with the
    // tenant that named it first. `uploaded_at` and `refused` go in as raw SQL, so callers bring
    // their own quotes ('no'), while `phase` is quoted here and "" stays distinct from NULL.
    sql(fmt::format("INSERT OR IGNORE INTO jobs (id, tenant_id, address, postcode, customer_name, installation_type,"
                    " status, created_at, updated_at) VALUES ('{0}', '{1}', 'a', 'p', 'c', 'solar', 'assigned', 't', 't');"
                    "INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type,"
                    " mime_type, file_size, file_path, job_id, phase, created_at, updated_at, uploaded_at,"
                    " upload_refused) VALUES ('{2}', '{1}', 'u1', 'f', 'f', 'photo', 'image/jpeg', 1, 'p', '{0}', {3},"
                    " 't', 't', {4}, {5})",
                    job, tenant, id, phase == "NULL" ? phase : "'" + phase + "'", uploaded_at, refused));
  }
  void queued(const std::string& tenant, const std::string& table, const std::string& record,
              const std::string& last_error = "NULL", int attempts = 0) {
    // `last_error` is raw SQL like the columns above, and '{{}}' is fmt's escape for an empty JSON
    // object. The record need not exist in its table.
    sql(fmt::format("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at,"
                    " attempts, last_error) VALUES ('{}', '{}', '{}', 'CREATE', '{{}}', '2026-01-01 00:00:00', {}, {})",
                    tenant, table, record, attempts, last_error));
  }
};

TEST_F(SyncStatusInvoke, TheStatusCountsEveryQueueRowOfTheCompanyAndNothingElse) {
  EXPECT_EQ(call("t1", "get_sync_status", "{}"), std::string("ok ") + kEmptyStatus);
  queued("t1", "media_files", "m1");
  // Neither nine attempts nor another table takes a row out of the count.
  queued("t1", "jobs", "j1", "'old failure'", 9);
  queued("t1", "elsewhere", "x");
  queued("t2", "media_files", "m2");
  // Three pending are m1, j1 and x; m2 belongs to t2. The old failure in the queue does not show
  // up as last_error.
  EXPECT_EQ(call("t1", "get_sync_status", "{}"),
            std::string("ok ") + R"({"last_sync_at":null,"pending_uploads":3,"pending_downloads":0,)"
                                 R"("is_syncing":false,"last_error":null,"uploaded":0,"failed":0,"sync_errors":[]})");
  EXPECT_EQ(call("", "get_sync_status", "{}"), "err Not authenticated");
}

TEST_F(SyncStatusInvoke, ClearingEmptiesOnlyTheCompanysQueueAndSaysHowMany) {
  // Runs the command from the argument list so that the printed line can be compared along with
  // the answer.
  auto clear = [&](const std::string& tenant) {
    std::vector<std::string> argv = session(tenant);
    argv.insert(argv.end(), {"clear_sync_queue", "{}"});
    Ran ran = run(argv);
    return std::pair{ran.out, ran.err};
  };
  // An empty queue is no error, and the line is printed for zero items too.
  EXPECT_EQ(clear("t1"), std::pair(std::string("0\n"), std::string("🧹 Cleared 0 items from sync queue\n")));

  // A refused file that is also queued: its queue row goes, while its refusal has to survive the
  // clearing.
  media("m1", "t1", "job-1", "pre_install", "NULL", "'refused'");
  queued("t1", "media_files", "m1", "'boom'", 4);
  queued("t1", "jobs", "job-1");
  queued("t2", "media_files", "m2");
  EXPECT_EQ(clear("t1"), std::pair(std::string("2\n"), std::string("🧹 Cleared 2 items from sync queue\n")));
  EXPECT_THAT(rows("SELECT tenant_id, record_id FROM sync_queue"), ElementsAre("t2|m2"));
  EXPECT_THAT(rows("SELECT id, uploaded_at, upload_refused FROM media_files"), ElementsAre("m1|NULL|refused"));
  EXPECT_EQ(call("", "clear_sync_queue", "{}"), "err Not authenticated");
  // The refused call without a session deleted nothing either.
  EXPECT_THAT(rows("SELECT tenant_id FROM sync_queue"), ElementsAre("t2"));
}

TEST_F(SyncStatusInvoke, RetryLiftsTheRefusalsOfOneJobOrOfEveryJob) {
  media("m1", "t1", "job-1", "pre_install", "NULL", "'no'");
  media("m2", "t1", "job-2", "pre_install", "NULL", "'no'");
  // m3 was never refused, so it must not add to the number lifted.
  media("m3", "t1", "job-1", "pre_install");
  // Same job id as m1 but another company, so m4 has to stay refused even when t1 names job-1.
  media("m4", "t2", "job-1", "pre_install", "NULL", "'no'");
  struct Case {
    std::string args;
    std::string answer;
    std::vector<std::string> still_refused;
  };
  // A missing, null or empty jobId means every job: m1 and m2 are lifted, answer 2. With job-1
  // only m1 is, leaving m2 and m4. A number is refused before any row changes, so all three stay.
  for (const auto& [args, answer, still_refused] : std::vector<Case>{
           {"{}", "ok 2", {"m4"}},
           {R"({"jobId":null})", "ok 2", {"m4"}},
           {R"({"jobId":""})", "ok 2", {"m4"}},
           {R"({"jobId":"job-1"})", "ok 1", {"m2", "m4"}},
           {R"({"jobId":"no-such-job"})", "ok 0", {"m1", "m2", "m4"}},
           {R"({"jobId":7})",
            "err invalid args `jobId` for command `retry_refused_uploads`: invalid type: integer `7`, expected a "
            "string",
            {"m1", "m2", "m4"}},
       }) {
    // Puts back the refusals the round before has lifted, so each case starts from the same three.
    sql("UPDATE media_files SET upload_refused = 'no' WHERE id IN ('m1', 'm2', 'm4')");
    EXPECT_EQ(call("t1", "retry_refused_uploads", args), answer) << args;
    EXPECT_EQ(rows("SELECT id FROM media_files WHERE upload_refused IS NOT NULL ORDER BY id"), still_refused) << args;
  }
  EXPECT_EQ(call("", "retry_refused_uploads", "{}"), "err Not authenticated");
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_queue"), ElementsAre("0"));  // nothing is queued
}

TEST_F(SyncStatusInvoke, AJobsPhotosCountAsUploadedFailedOrPending) {
  // Uploaded wins: this file also has a refusal and a queue error, yet counts as uploaded and adds
  // no error.
  media("a", "t1", "job-1", "pre_install", "'2026-01-01T00:00:00+00:00'", "'refused a'");
  queued("t1", "media_files", "a", "'queue error a'");
  media("b", "t1", "job-1", "pre_install");
  // Three queue rows of its own make b one failed file with one error, "zeta: older"; the null and
  // "alpha: newer" are not reported.
  queued("t1", "media_files", "b", "'zeta: older'");
  queued("t1", "media_files", "b", "'alpha: newer'");
  queued("t1", "media_files", "b");
  // The same record id under t2, whose error must not leak into t1's answer.
  queued("t2", "media_files", "b", "'zzz another company'");
  // With both a refusal and a queue error, the refusal is the text reported.
  media("c", "t1", "job-1", "pre_install", "NULL", "'refused c'");
  queued("t1", "media_files", "c", "'zzz queue error c'");
  media("d", "t1", "job-1", "post_install");
  // Queued without an error is still pending, just like e and f, which have no queue row at all.
  queued("t1", "media_files", "d");
  media("e", "t1", "job-1", "");
  media("f", "t1", "job-1", "NULL");
  media("g", "t2", "job-1", "pre_install", "NULL", "'theirs'");

  struct Case {
    std::string args;
    int total, uploaded, failed, pending;
    std::vector<std::string> errors;
  };
  // For the whole job the six are a to f: a uploaded, b and c failed, d, e and f pending. An empty
  // phase is a real filter that matches only e, not f with its NULL, whereas a null phase means no
  // filter. Phases match by case, and the quotes in the last job id are compared as plain text.
  const std::vector<Case> cases{
      {R"({"jobId":"job-1"})", 6, 1, 2, 3, {"zeta: older", "refused c"}},
      {R"({"jobId":"job-1","phase":null})", 6, 1, 2, 3, {"zeta: older", "refused c"}},
      {R"({"jobId":"job-1","phase":"pre_install"})", 3, 1, 2, 0, {"zeta: older", "refused c"}},
      {R"({"jobId":"job-1","phase":""})", 1, 0, 0, 1, {}},
      {R"({"jobId":"job-1","phase":"PRE_INSTALL"})", 0, 0, 0, 0, {}},
      {R"({"jobId":"job-1' OR '1'='1","phase":null})", 0, 0, 0, 0, {}},
  };
  std::vector<std::string> lines;
  for (const auto& each : cases) {
    lines.push_back(R"({"cmd":"get_job_photo_sync_status","args":)" + each.args + "}");
  }
  lines.push_back(R"({"cmd":"get_job_photo_sync_status","args":{"jobId":"no-photos"}})");
  const auto answers = batch("t1", lines);
  // Guards the indexing below; the extra answer is the one for the job without photos.
  ASSERT_EQ(answers.size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& [args, total, uploaded, failed, pending, errors] = cases[i];
    // The files' order, and so the errors', is the database's.
    const std::string counts = fmt::format(R"({{"ok":{{"total":{},"uploaded":{},"failed":{},"pending":{},"errors":)",
                                           total, uploaded, failed, pending);
    // Only the text up to the errors is compared literally; the list itself is parsed and matched
    // in any order.
    EXPECT_EQ(answers[i].substr(0, counts.size()), counts) << args;
    const auto value = core::json::parse(answers[i]).value();
    std::vector<std::string> got;
    for (const auto& each : value.find("ok")->find("errors")->as_array()) got.emplace_back(each.as_string());
    EXPECT_THAT(got, ::testing::UnorderedElementsAreArray(errors)) << args;
  }
  EXPECT_EQ(answers.back(), R"({"ok":{"total":0,"uploaded":0,"failed":0,"pending":0,"errors":[]}})");
  // t2 asks about the same job id and sees g alone.
  EXPECT_EQ(call("t2", "get_job_photo_sync_status", R"({"jobId":"job-1"})"),
            R"(ok {"total":1,"uploaded":0,"failed":1,"pending":0,"errors":["theirs"]})");
}

// Nobody is signed in for all three lines, so a bad argument can only be reported if it is read
// first. The last line has good arguments and gets as far as the session check.
TEST_F(SyncStatusInvoke, ArgumentsAreReadBeforeTheSignInCheck) {
  EXPECT_THAT(
      batch("", {R"({"cmd":"get_job_photo_sync_status","args":{}})",
                 R"({"cmd":"get_job_photo_sync_status","args":{"jobId":"j","phase":3}})",
                 R"({"cmd":"get_job_photo_sync_status","args":{"jobId":"j"}})"}),
      ElementsAre(R"({"err":"invalid args `jobId` for command `get_job_photo_sync_status`: command )"
                  R"(get_job_photo_sync_status missing required key jobId"})",
                  R"({"err":"invalid args `phase` for command `get_job_photo_sync_status`: invalid type: integer )"
                  R"(`3`, expected a string"})",
                  R"({"err":"Not authenticated"})"));
}

}  // namespace
