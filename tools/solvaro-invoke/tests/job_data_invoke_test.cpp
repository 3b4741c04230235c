// The job data the device keeps, as the page meets it: checklists, stored
// validations and admin tasks, and the commands this build only declares.
// One real program per call or per batch of lines, signed in by a session
// file; rows go in and come out through SQLite itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/json/writer.hpp"
#include "signed_in_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using solvaro::testing::Ran;
using solvaro::testing::SignedInInvoke;

// Seeds a database, runs the real program on it and compares whole answers as text. Rows come
// either from raw SQL or from the commands themselves, and some tests read the table afterwards to
// see what was kept. SetUp registers the companies first, so each test can name one as the caller;
// an empty company name runs the same command signed out. A single call answers with text
// beginning "ok " or "err ", while a batch answers one JSON line per request, which is why ok_line
// and err_line exist. Comparing text rather than parsed values means key order and number format
// are checked too.
class JobDataInvoke : public SignedInInvoke {
 protected:
  // Companies whose ids meet "_" in the checklist key, and one more.
  void SetUp() override { sign_up({"acme", "acme_x", "other"}); }

  // A bare underscore in LIKE matches any one character, so both are escaped with ! to be taken
  // literally. Each row comes back as its columns joined by "|", and the sort on key gives the
  // expectations a fixed order.
  std::vector<std::string> checklist_rows() {
    return rows("SELECT key, value FROM settings WHERE key LIKE 'job!_workflow!_%' ESCAPE '!' ORDER BY key");
  }
};

// The args are spliced in as raw JSON and the command is not escaped, so callers must pass valid
// JSON text. Doubled braces print as one: a command x with args {} gives {"cmd":"x","args":{}}.
std::string line(const std::string& command, const std::string& args) {
  return fmt::format(R"({{"cmd":"{}","args":{}}})", command, args);
}
// The json is inserted untouched, so an expected answer must be spelled exactly as the program
// writes it.
std::string ok_line(const std::string& json) {
  return R"({"ok":)" + json + "}";
}
// Messages can hold quotes, as in the one about string "AAE=", so the text goes through the JSON
// writer to be escaped; plain concatenation would give a line that never matches.
std::string err_line(const std::string& message) {
  std::string out = R"({"err":)";
  core::json::append_string(out, message);
  return out + "}";
}

TEST_F(JobDataInvoke, AChecklistIsStoredCanonicallyUnderItsCompanyAndJob) {
  // The input has its keys out of order at two depths and gives "b" twice, so that sorting and the
  // choice between duplicates both show in the stored text.
  EXPECT_EQ(call("acme", "save_job_workflow",
                 R"({"jobId":"J_1","checklist":{"b":1,"a":[true,{"d":null,"c":"x"}],"b":2}})"),
            "ok null");
  // Keys are sorted at each depth and the last duplicate wins, so "b" is 2 and not 1.
  const std::string stored = R"({"a":[true,{"c":"x","d":null}],"b":2})";
  EXPECT_THAT(checklist_rows(), ::testing::ElementsAre("job_workflow_acme_J_1|" + stored));
  const std::string answered = call("acme", "get_job_workflow", R"({"jobId":"J_1"})");
  EXPECT_EQ(answered, "ok " + stored);

  // The answer saved again is the same text; another company never sees it.
  EXPECT_EQ(call("acme", "save_job_workflow", R"({"jobId":"J_1","checklist":)" + stored + "}"), "ok null");
  // Still one row: a second save under the same key replaces the first.
  EXPECT_THAT(checklist_rows(), ::testing::ElementsAre("job_workflow_acme_J_1|" + stored));
  EXPECT_EQ(call("other", "get_job_workflow", R"({"jobId":"J_1"})"), "ok null");

  // "acme_x" with job "1" and "acme" with job "x_1" would share one key unescaped.
  EXPECT_EQ(call("acme_x", "save_job_workflow", R"({"jobId":"1","checklist":"theirs"})"), "ok null");
  // Only the company's underscore is written as %5F; the one in the job id stays. The first
  // underscore after the company therefore marks where the job id begins, even when the job id
  // holds more of them.
  EXPECT_EQ(call("acme", "save_job_workflow", R"({"jobId":"x_1","checklist":"ours"})"), "ok null");
  // The order follows the bytes of the keys: "%" sorts before "_", and "J" before "x".
  EXPECT_THAT(checklist_rows(),
              ::testing::ElementsAre("job_workflow_acme%5Fx_1|\"theirs\"", "job_workflow_acme_J_1|" + stored,
                                     "job_workflow_acme_x_1|\"ours\""));
  // Reading back through both callers shows that get builds its key in the same way as save.
  EXPECT_EQ(call("acme_x", "get_job_workflow", R"({"jobId":"1"})"), "ok \"theirs\"");
  EXPECT_EQ(call("acme", "get_job_workflow", R"({"jobId":"x_1"})"), "ok \"ours\"");
}

TEST_F(JobDataInvoke, EveryKindOfValueComesBackAndDamagedTextReadsAsNull) {
  std::vector<std::string> lines;
  std::vector<std::string> expected;
  // Each value is already in canonical form, so it must return byte for byte. 18446744073709551615
  // is the largest unsigned 64-bit integer and would lose digits if it passed through a double;
  // the last value has a non-ASCII key and an escaped control character.
  for (const std::string value : {R"("bare text")", "-12.5", "18446744073709551615", R"([3,"x",[]])", "null",
                                  "{}", R"({"é":"\u0001"})"}) {
    // All the saves use the one job "j", so each get must directly follow its own save in the
    // batch, or it would see a later value.
    lines.push_back(line("save_job_workflow", R"({"jobId":"j","checklist":)" + value + "}"));
    lines.push_back(line("get_job_workflow", R"({"jobId":"j"})"));
    // Two answers are added for the two lines above, which keeps both vectors in step.
    expected.insert(expected.end(), {ok_line("null"), ok_line(value)});
  }
  // A job that was never saved answers null, the same as a job whose stored checklist is null.
  lines.push_back(line("get_job_workflow", R"({"jobId":"never"})"));
  expected.push_back(ok_line("null"));
  // An empty job id is a job like any other.
  lines.push_back(line("save_job_workflow", R"({"jobId":"","checklist":[1]})"));
  lines.push_back(line("get_job_workflow", R"({"jobId":""})"));
  expected.insert(expected.end(), {ok_line("null"), ok_line("[1]")});
  // Comparing the whole vectors checks the number and order of the answers as well as their text.
  EXPECT_EQ(batch("acme", lines), expected);
  // With an empty job id the key simply ends after the company's underscore.
  EXPECT_THAT(rows("SELECT value FROM settings WHERE key = 'job_workflow_acme_'"),
              ::testing::ElementsAre("[1]"));

  // The row left by the batch is spoiled directly in the table with text that is not JSON, since a
  // save could not put it there.
  sql("UPDATE settings SET value = '{oops' WHERE key = 'job_workflow_acme_j'");
  EXPECT_EQ(call("acme", "get_job_workflow", R"({"jobId":"j"})"), "ok null");
  // Reading does not repair or remove the damaged text; it is still there after the null answer.
  EXPECT_THAT(rows("SELECT value FROM settings WHERE key = 'job_workflow_acme_j'"),
              ::testing::ElementsAre("{oops"));
}

TEST_F(JobDataInvoke, ARefusedChecklistStoresNothing) {
  // The brackets balance, so depth alone can be the reason for a refusal.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // An empty tenant runs the case signed out. The answer is the complete line, position included.
  struct Case {
    std::string tenant;
    std::string command;
    std::string args;
    std::string answer;
  };
  // Columns count within the args text. 25 characters precede the checklist, so column 152 is its
  // 127th bracket, the 128th level once the enclosing object is counted. In [1e400] the bracket is
  // column 26 and the number ends at column 31; it is refused because a double stops near 1.8e308.
  // Text that cannot be parsed is reported against jobId, the first argument, even when the
  // checklist holds the cause. The last case is signed out and also lacks its key, and the
  // argument error wins.
  for (const auto& [tenant, command, args, answer] : std::vector<Case>{
           {"acme", "save_job_workflow", R"({"jobId":"j","checklist":)" + deep + "}",
            "err invalid args `jobId` for command `save_job_workflow`: recursion limit exceeded at line 1 "
            "column 152"},
           {"acme", "save_job_workflow", R"({"jobId":"j","checklist":[1e400]})",
            "err invalid args `jobId` for command `save_job_workflow`: number out of range at line 1 column "
            "31"},
           {"acme", "save_job_workflow", R"({"jobId":"j"})",
            "err invalid args `checklist` for command `save_job_workflow`: command save_job_workflow missing "
            "required key checklist"},
           {"acme", "save_job_workflow", R"({"jobId":7,"checklist":1})",
            "err invalid args `jobId` for command `save_job_workflow`: invalid type: integer `7`, expected a "
            "string"},
           {"", "save_job_workflow", R"({"jobId":"j","checklist":1})", "err Not authenticated"},
           {"", "get_job_workflow", R"({"jobId":"j"})", "err Not authenticated"},
           {"", "get_job_workflow", R"({})",
            "err invalid args `jobId` for command `get_job_workflow`: command get_job_workflow missing "
            "required "
            "key jobId"},
       }) {
    // The args are cut to 60 characters in the failure message, because the nested case alone
    // holds 400 brackets.
    EXPECT_EQ(call(tenant, command, args), answer) << command << " " << args.substr(0, 60);
  }
  // Checked once after all the cases, so a row left by any one of them fails the test.
  EXPECT_THAT(checklist_rows(), ::testing::IsEmpty());
}

TEST_F(JobDataInvoke, AdminTasksOfOneStatusComeNewestFirstAndOnlyTheCompanysOwn) {
  // The rows are inserted out of date order, so a listing in insertion order would fail. The other
  // company's task is the newest of all and would come first if the company were not checked. One
  // task has an empty status, to tell "" from no status given.
  sql(R"(INSERT INTO admin_tasks (id, tenant_id, task_type, job_id, photo_id, title, description, priority,
                                  status, created_at, due_date, synced_at) VALUES
    ('t-old', 'acme', 'photo_review', 'j1', 'p1', 'Old', 'Look again', 'high', 'pending',
     '2026-01-01T08:00:00+00:00', '2026-02-01', 's'),
    ('t-new', 'acme', 'resubmit', NULL, NULL, 'New', NULL, 'low', 'pending', '2026-03-01T08:00:00+00:00',
     NULL, 's'),
    ('t-mid', 'acme', 'resubmit', NULL, NULL, 'Mid', NULL, 'low', 'pending', '2026-02-01T08:00:00+00:00',
     NULL, 's'),
    ('t-done', 'acme', 'resubmit', NULL, NULL, 'Done', NULL, 'low', 'done', '2026-01-01T08:00:00+00:00',
     NULL, 's'),
    ('t-blank', 'acme', 'resubmit', NULL, NULL, 'Blank', NULL, 'low', '', '2026-01-01T08:00:00+00:00',
     NULL, 's'),
    ('t-theirs', 'other', 'resubmit', NULL, NULL, 'Theirs', NULL, 'low', 'pending',
     '2026-04-01T08:00:00+00:00', NULL, 's'))");
  // The expected text fixes the order of the keys, and it has neither the tenant_id nor the
  // synced_at that the row was given.
  const std::string old_task =
      R"({"id":"t-old","task_type":"photo_review","job_id":"j1","photo_id":"p1","title":"Old",)"
      R"("description":"Look again","priority":"high","status":"pending","created_at":"2026-01-01T08:00:00+00:00",)"
      R"("due_date":"2026-02-01"})";
  // NULL columns appear as keys with a null value and are not left out.
  const std::string new_task =
      R"({"id":"t-new","task_type":"resubmit","job_id":null,"photo_id":null,"title":"New","description":null,)"
      R"("priority":"low","status":"pending","created_at":"2026-03-01T08:00:00+00:00","due_date":null})";
  // Collects the task ids in the order they appear. The search text begins with the quote before
  // id, so "job_id" and "photo_id" do not match it.
  auto ids = [](const std::string& answer) {
    std::vector<std::string> out;
    for (std::size_t at = 0; (at = answer.find(R"("id":")", at)) != std::string::npos;) {
      // Steps over the six characters of "id":" to the first character of the id, which runs up to
      // the next quote. The search then resumes from there, so the loop moves forward and ends
      // when nothing more is found.
      at += 6;
      out.push_back(answer.substr(at, answer.find('"', at) - at));
    }
    return out;
  };
  // A missing status and a null one both mean pending. An empty string is a status like any other
  // and finds only the blank task, and "Pending" finds none because letter case counts.
  const auto answers = batch(
      "acme",
      {line("list_admin_tasks", "{}"), line("list_admin_tasks", R"({"status":null})"),
       line("list_admin_tasks", R"({"status":"done"})"), line("list_admin_tasks", R"({"status":""})"),
       line("list_admin_tasks", R"({"status":"Pending"})"), line("list_admin_tasks", R"({"status":7})")});
  // An assertion and not an expectation, because the lines below index into the vector.
  ASSERT_EQ(answers.size(), 6u);
  // The comma after the first task and the one before the last show that something stands between
  // them; the ids below say what.
  EXPECT_THAT(answers[0], ::testing::StartsWith(R"({"ok":[)" + new_task + ","));
  EXPECT_THAT(answers[0], ::testing::EndsWith("," + old_task + "]}"));
  EXPECT_THAT(ids(answers[0]), ::testing::ElementsAre("t-new", "t-mid", "t-old"));
  EXPECT_EQ(answers[1], answers[0]);
  EXPECT_THAT(ids(answers[2]), ::testing::ElementsAre("t-done"));
  EXPECT_THAT(ids(answers[3]), ::testing::ElementsAre("t-blank"));
  EXPECT_EQ(answers[4], ok_line("[]"));
  EXPECT_EQ(answers[5],
            err_line("invalid args `status` for command `list_admin_tasks`: invalid type: integer "
                     "`7`, expected a string"));
  EXPECT_EQ(call("", "list_admin_tasks", "{}"), "err Not authenticated");

  // A NULL where a task must have a value fails the whole listing.
  sql("UPDATE admin_tasks SET priority = NULL WHERE id = 't-mid'");
  // The index counts from zero through id, task_type, job_id, photo_id, title and description,
  // which makes priority 6. One bad row among three is enough to lose the good ones, so this step
  // comes after the listings that need them.
  EXPECT_EQ(call("acme", "list_admin_tasks", "{}"),
            "err Invalid column type Null at index: 6, name: priority");
}

TEST_F(JobDataInvoke, AStoredValidationIsAnsweredForTheCompanysOwnPhotosOnly) {
  std::string media;
  // A validation row carries no company of its own, so its owner is known only through the photo's
  // media row. p-bare gets a media row but no validation.
  for (const auto& [id, tenant] : std::vector<std::pair<std::string, std::string>>{{"p-list", "acme"},
                                                                                   {"p-plain", "acme"},
                                                                                   {"p-object", "acme"},
                                                                                   {"p-number", "acme"},
                                                                                   {"p-null", "acme"},
                                                                                   {"p-bare", "acme"},
                                                                                   {"q-theirs", "other"}}) {
    // The comma goes before every tuple but the first, which keeps the VALUES list valid.
    media +=
        fmt::format("{}('{}', '{}', 'u1', 'f.jpg', 'f.jpg', 'photo', 'image/jpeg', 1, '/f.jpg', 'c', 'u')",
                    media.empty() ? "" : ",", id, tenant);
  }
  sql("INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type, "
      "file_size, file_path, created_at, updated_at) VALUES " +
      media);
  // The issues column holds a list of strings, text that is not JSON, an object, and a list with a
  // number in it. A requires_resubmission of 2 tests that any nonzero value, not only 1, can read
  // as true.
  sql(R"(INSERT INTO validation_results (id, photo_id, job_id, phase, validation_status, confidence, issues,
                                         ai_notes, validated_at, validated_by, requires_resubmission, synced_at)
    VALUES
    ('v1', 'p-list', 'j1', 'pre_install', 'rejected', 0.25, '["blurred","dark"]', 'Retake it', 'at', 'ai', 2, 's'),
    ('v2', 'p-plain', 'j1', 'pre_install', 'approved', 1, 'plain', NULL, 'at', 'ai', 0, 's'),
    ('v3', 'p-object', 'j1', 'pre_install', 'approved', 1, '{"a":1}', NULL, 'at', 'ai', 0, 's'),
    ('v4', 'p-number', 'j1', 'pre_install', 'approved', 1, '[1]', NULL, 'at', 'ai', 0, 's'),
    ('v5', 'p-null', 'j1', 'pre_install', 'approved', NULL, '[]', NULL, 'at', 'ai', 0, 's'),
    ('v7', 'q-theirs', 'j9', 'pre_install', 'approved', 1, '[]', NULL, 'at', 'ai', 0, 's'))");
  // The failing photo sits in the middle of the batch, so the answers after it also show that one
  // error does not end the run.
  const auto answers = batch("acme", {
                                         line("get_photo_validation", R"({"photoId":"p-list"})"),
                                         line("get_photo_validation", R"({"photoId":"p-plain"})"),
                                         line("get_photo_validation", R"({"photoId":"p-object"})"),
                                         line("get_photo_validation", R"({"photoId":"p-number"})"),
                                         line("get_photo_validation", R"({"photoId":"p-null"})"),
                                         line("get_photo_validation", R"({"photoId":"p-bare"})"),
                                         line("get_photo_validation", R"({"photoId":"unknown"})"),
                                         line("get_photo_validation", R"({"photoId":"q-theirs"})"),
                                         line("get_photo_validation", R"({})"),
                                     });
  // The answer shared by the three photos whose issues are not a list of strings: each gives an
  // empty list and no error. The stored confidence 1 is written as 1.0, and a resubmission flag of
  // 0 as false.
  auto plain = [](const char* id, const char* photo) {
    return ok_line(fmt::format(
        R"({{"id":"{}","photo_id":"{}","job_id":"j1","phase":"pre_install","validation_status":"approved",)"
        R"("confidence":1.0,"issues":[],"ai_notes":null,"validated_at":"at","validated_by":"ai",)"
        R"("requires_resubmission":false}})",
        id, photo));
  };
  // A photo without a validation, an unknown photo and another company's photo all answer null, so
  // the caller cannot tell them apart. Confidence is column 5 counting from zero, and a NULL there
  // is an error where a NULL ai_notes is just null.
  EXPECT_THAT(answers,
              ::testing::ElementsAre(
                  ok_line(R"({"id":"v1","photo_id":"p-list","job_id":"j1","phase":"pre_install",)"
                          R"("validation_status":"rejected","confidence":0.25,"issues":["blurred","dark"],)"
                          R"("ai_notes":"Retake it","validated_at":"at","validated_by":"ai",)"
                          R"("requires_resubmission":true})"),
                  plain("v2", "p-plain"), plain("v3", "p-object"), plain("v4", "p-number"),
                  err_line("Invalid column type Null at index: 5, name: confidence"), ok_line("null"),
                  ok_line("null"), ok_line("null"),
                  err_line("invalid args `photoId` for command `get_photo_validation`: command "
                           "get_photo_validation missing required key photoId")));
  // Shows that the null given to acme came from the company check and not from a missing row. The
  // prefix compared is 13 characters long and ends after the id.
  EXPECT_EQ(call("other", "get_photo_validation", R"({"photoId":"q-theirs"})").substr(0, 13),
            "ok {\"id\":\"v7\"");
  EXPECT_EQ(call("", "get_photo_validation", R"({"photoId":"p-list"})"), "err Not authenticated");
}

TEST_F(JobDataInvoke, TheDeclaredOnlyCommandsCheckArgumentsThenSignInThenAnswerEmpty) {
  struct Case {
    std::string command;
    std::string args;
    std::string signed_in;  // the answer line; an argument error is the same signed out
  };
  // The key is the argument being blamed and the cause is the text after the colon.
  auto arg_error = [](const std::string& key, const std::string& command, const std::string& cause) {
    return err_line(fmt::format("invalid args `{}` for command `{}`: {}", key, command, cause));
  };
  // Both names appear twice in the full message, once from arg_error and once in the cause.
  auto missing_key = [&](const std::string& key, const std::string& command) {
    return arg_error(key, command, fmt::format("command {} missing required key {}", command, key));
  };
  const std::string not_implemented = err_line("Not implemented");
  // Left without its braces so that a case can append an expiryDate before closing the object. The
  // data holds 0 and 255, the two ends of what a byte accepts.
  const std::string upload =
      R"("documentType":"license","title":"Licence","fileData":[0,255],"filename":"l.pdf")";
  const std::string photo = R"("jobId":"j","phase":"pre_install","fileData":[1,2,3],"filename":"p.jpg")";
  // Reads answer null or an empty list, while commands that would change something answer an
  // error. File data must be an array of whole numbers from 0 to 255: a string, 256, 1.5 and -1
  // are each refused with their own cause. An optional argument may be missing or null but not of
  // the wrong type, whereas a null for the required jobId of list_compliance_photos is an error.
  const std::vector<Case> cases{
      {"get_document_status", R"({"documentId":"d1"})", ok_line("null")},
      {"get_document_status", R"({"documentId":""})", ok_line("null")},
      {"get_document_status", "{}", missing_key("documentId", "get_document_status")},
      {"upload_document", "{" + upload + "}", not_implemented},
      {"upload_document", "{" + upload + R"(,"expiryDate":null})", not_implemented},
      {"upload_document", "{" + upload + R"(,"expiryDate":"2027-01-01"})", not_implemented},
      {"upload_document", R"({"documentType":"license","fileData":[0],"filename":"l.pdf"})",
       missing_key("title", "upload_document")},
      {"upload_document", R"({"documentType":"license","title":"T","fileData":"AAE=","filename":"l.pdf"})",
       arg_error("fileData", "upload_document", "invalid type: string \"AAE=\", expected a sequence")},
      {"upload_document", R"({"documentType":"license","title":"T","fileData":[256],"filename":"l.pdf"})",
       arg_error("fileData", "upload_document", "invalid value: integer `256`, expected u8")},
      {"upload_document", R"({"documentType":"license","title":"T","fileData":[1.5],"filename":"l.pdf"})",
       arg_error("fileData", "upload_document", "invalid type: floating point `1.5`, expected u8")},
      {"upload_document", "{" + upload + R"(,"expiryDate":5})",
       arg_error("expiryDate", "upload_document", "invalid type: integer `5`, expected a string")},
      {"list_documents", "{}", ok_line("[]")},
      {"list_documents", R"({"ownerId":null})", ok_line("[]")},
      {"list_documents", R"({"ownerId":"u1"})", ok_line("[]")},
      {"advance_workflow_stage", R"({"workflowId":"w","stageId":"s","action":"approve"})", not_implemented},
      {"advance_workflow_stage", R"({"workflowId":"w","stageId":"s"})",
       missing_key("action", "advance_workflow_stage")},
      {"get_workflow_status", R"({"workflowId":"w"})", ok_line("null")},
      {"list_workflows", "{}", ok_line("[]")},
      {"list_workflows", R"({"jobId":null})", ok_line("[]")},
      {"list_workflows", R"({"jobId":"j"})", ok_line("[]")},
      {"get_photo_analysis", R"({"photoId":"p"})", ok_line("null")},
      {"list_compliance_photos", R"({"jobId":"j"})", ok_line("[]")},
      {"list_compliance_photos", R"({"jobId":null})",
       arg_error("jobId", "list_compliance_photos", "invalid type: null, expected a string")},
      {"upload_compliance_photo", "{" + photo + "}", not_implemented},
      {"upload_compliance_photo", R"({"jobId":"j","phase":"pre_install","fileData":[-1],"filename":"p.jpg"})",
       arg_error("fileData", "upload_compliance_photo", "invalid value: integer `-1`, expected u8")},
      {"update_subcontractor_status", R"({"subcontractorId":"s","status":"approved"})",
       err_line("update_subcontractor_status not implemented")},
      {"update_subcontractor_status", R"({"status":"approved"})",
       missing_key("subcontractorId", "update_subcontractor_status")},
  };
  std::vector<std::string> lines;
  std::vector<std::string> signed_in;
  std::vector<std::string> signed_out;
  for (const auto& [command, args, answer] : cases) {
    lines.push_back(line(command, args));
    signed_in.push_back(answer);
    // Recognises an argument error by its wording, so a new case's expected answer must keep the
    // phrase "invalid args" for that purpose alone.
    const bool argument_error = answer.find("invalid args") != std::string::npos;
    // Arguments are checked before the session. A bad argument gives the same answer signed out,
    // and every other answer, errors such as "Not implemented" included, turns into "Not
    // authenticated".
    signed_out.push_back(argument_error ? answer : err_line("Not authenticated"));
  }
  // The same lines run twice, signed in and then signed out, so each case covers both orders of
  // refusal.
  EXPECT_EQ(batch("acme", lines), signed_in);
  EXPECT_EQ(batch("", lines), signed_out);
}

}  // namespace
