/*
 * Drives the survey commands through the fixture's store_ and checks both their answers and the
 * rows left behind. A command settles the tenant, from the session or a recent offline identity,
 * then looks for the survey among that tenant's rows, and an edit also needs the survey to be a
 * draft. The tests steer this by signing in and out and by changing state_, which the commands see
 * through store_. Within a test later steps build on earlier ones, so their order matters.
 */
#include "solvaro/survey/survey_commands.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <chrono>
#include <functional>
#include <future>
#include <string_view>
#include <utility>

#include "core/base/time.hpp"
#include "core/base/uuid.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "survey_fixture.hpp"

namespace solvaro::testing {
namespace {

namespace op = planfold::op;

using SurveyCommands = SurveyTest;

// The id read back as 16 bytes and written as a version-4 UUID again: only
// lowercase hyphenated text with the version and variant bits survives.
bool is_uuid_v4_text(const std::string& id) {
  std::string hex = id;
  std::erase(hex, '-');
  std::array<std::uint8_t, 16> bytes{};
  // The length is tested in the loop condition so that short text is never read past its end.
  // Bytes that are not filled stay zero, and the comparison below then fails. Uppercase digits are
  // parsed too, but the text written back is lowercase and so differs.
  for (std::size_t i = 0; i < bytes.size() && hex.size() == 32; ++i)
    std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, bytes[i], 16);
  return core::uuid_v4_from_bytes(bytes) == id;
}


TEST_F(SurveyCommands, CreateStoresAnEmptyDraftUnderTheTrimmedName) {
  // The name is trimmed at both ends, including the tab and the wide space U+3000, while the two
  // spaces in the middle are kept.
  auto made = survey::create_survey(store_, {.name = " \t Hall  Way \u3000"});
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_TRUE(is_uuid_v4_text(made->id)) << made->id;
  EXPECT_EQ(made->name, "Hall  Way");
  EXPECT_EQ(made->op_count, 0);
  EXPECT_EQ(made->room_count, 0);
  EXPECT_EQ(made->status, "draft");
  EXPECT_FALSE(made->job_id);
  EXPECT_EQ(made->created_at, "2026-12-13T09:00:00+00:00");
  EXPECT_EQ(made->updated_at, made->created_at);

  const SurveyRow stored = row(made->id);
  EXPECT_EQ(stored.journal, kEmptyJournal);
  EXPECT_EQ(stored.summary.name, "Hall  Way");
  EXPECT_EQ(stored.summary.created_at, made->created_at);

  EXPECT_EQ(message_of(survey::create_survey(store_, {.name = " \t\n"})), "Survey needs a name");
  // The refused blank name must leave no row behind, so the count is still one.
  EXPECT_EQ(survey::list_surveys(store_)->size(), 1u);
}

// Every command resolves its tenant before it waits for the database: with
// the database held elsewhere, each still answers at once.
TEST_F(SurveyCommands, WithoutSessionOrFreshIdentityEveryCommandAnswersNotAuthenticatedWithoutTheDatabase) {
  const std::string id = create();
  sign_out();
  // Several inputs would be refused for their own sake, such as the empty name and the blank one.
  // The answer must still be about the session, which shows that the tenant is settled before the
  // name is looked at.
  const std::vector<std::pair<const char*, std::function<std::string()>>> commands{
      {"create_survey", [&] { return message_of(survey::create_survey(store_, {.name = ""})); }},
      {"list_surveys", [&] { return message_of(survey::list_surveys(store_)); }},
      {"get_survey_display",
       [&] { return message_of(survey::get_survey_display(store_, {.survey_id = id})); }},
      {"append_survey_op",
       [&] {
         return message_of(survey::append_survey_op(
             store_, {.survey_id = id, .op = op::SetName{.room_id = "r", .name = "x"}}));
       }},
      {"append_survey_ops",
       [&] { return message_of(survey::append_survey_ops(store_, {.survey_id = id, .ops = {}})); }},
      {"delete_survey", [&] { return message_of(survey::delete_survey(store_, {.survey_id = id})); }},
      {"set_survey_status",
       [&] {
         return message_of(survey::set_survey_status(store_, {.survey_id = id, .status = "complete"}));
       }},
      {"rename_survey",
       [&] { return message_of(survey::rename_survey(store_, {.survey_id = id, .name = " "})); }},
      {"undo_survey_op", [&] { return message_of(survey::undo_survey_op(store_, {.survey_id = id})); }},
      {"redo_survey_ops",
       [&] { return message_of(survey::redo_survey_ops(store_, {.survey_id = id, .entries = {}})); }},
  };
  // Held until the end of the test, so a command that asked for the database would have to wait.
  auto held = state_->db->lock();
  ASSERT_TRUE(held);
  for (const auto& [name, command] : commands) {
    // The command needs a thread of its own because this one holds the lock. The async policy
    // matters: a deferred call would not start and wait_for would never report it ready.
    auto answer = std::async(std::launch::async, command);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(20)), std::future_status::ready) << name << " waited";
    EXPECT_EQ(answer.get(), "Not authenticated") << name;
  }
  // The status word is checked before anything else.
  EXPECT_EQ(message_of(survey::set_survey_status(store_, {.survey_id = id, .status = "Complete"})),
            "Invalid survey status 'Complete'");
  // The status has to match exactly. Unlike a name it is not trimmed, and its case counts.
  EXPECT_EQ(message_of(survey::set_survey_status(store_, {.survey_id = id, .status = " draft"})),
            "Invalid survey status ' draft'");
}

TEST_F(SurveyCommands, TheTenantIsTheSessionsElseAnOfflineIdentityOfAtMostFourteenDays) {
  // The same moment as the created_at expected in the first test, given in seconds. It is passed
  // in, so the age limits below are exact to the second.
  const core::Timestamp now{1'797'152'400, 0};
  // Stores an identity signed in the given number of seconds before now, or clears it when there
  // is no number. A negative number lies in the future. The write guard is released on return,
  // before the tenant is asked for.
  const auto remember = [&](std::optional<std::int64_t> seconds_ago) {
    auto identity = state_->offline_identity->write();
    ASSERT_TRUE(identity);
    if (!seconds_ago) return (*identity)->reset();
    **identity = OfflineIdentity{"t-offline", "u1", "ann@acme.test", auth::UserRole::engineer,
                                 core::format_rfc3339({now.seconds - *seconds_ago, 0})};
  };
  struct Case {
    bool session;
    std::optional<std::int64_t> identity_age_s;
    std::string tenant;
  };
  // Fourteen days are 14 * 86400 = 1209600 seconds: that age still counts, one second more does
  // not. In the first row the identity is valid as well, so t1 shows that the session goes first.
  // The row of -301 is a sign-in five minutes and one second ahead of now.
  for (const auto& [session, age, tenant] : std::vector<Case>{
           {true, 60, "t1"},
           {false, 13 * 86'400, "t-offline"},
           {false, 1'209'600, "t-offline"},
           {false, 1'209'601, "Not authenticated"},
           {false, -301, "Not authenticated"},  // signed in "in the future"
           {false, std::nullopt, "Not authenticated"},
       }) {
    if (session)
      sign_in("t1");
    else
      sign_out();
    remember(age);
    auto got = survey::survey_tenant_id(store_, now);
    EXPECT_EQ(got ? *got : got.error().message, tenant) << session << " " << age.value_or(-1);
  }
}

TEST_F(SurveyCommands, ListIsNewestFirstAndOtherTenantsSurveysAreNotThere) {
  const std::string older = create("Older");
  const std::string newer = create("Newer");
  auto listed = *survey::list_surveys(store_);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id, newer);

  // An edit moves the older survey to the top, so the list is ordered by last change and not by
  // creation.
  ASSERT_TRUE(survey::append_survey_op(
      store_, {.survey_id = older, .op = op::StartRoom{.room_id = "r1", .name = "Hall"}}));
  listed = *survey::list_surveys(store_);
  EXPECT_EQ(listed[0].id, older);
  EXPECT_EQ(listed[0].op_count, 1);
  EXPECT_EQ(listed[0].room_count, 1);

  sign_in("t2");
  EXPECT_TRUE(survey::list_surveys(store_)->empty());
  // Another tenant's survey gets the same sentence as one that does not exist, so the answer does
  // not reveal that the id is in use.
  const std::string not_found = "Survey " + older + " not found";
  EXPECT_EQ(message_of(survey::get_survey_display(store_, {.survey_id = older})), not_found);
  EXPECT_EQ(message_of(survey::append_survey_op(
                store_, {.survey_id = older, .op = op::SetName{.room_id = "r1", .name = "x"}})),
            not_found);
  EXPECT_EQ(message_of(survey::rename_survey(store_, {.survey_id = older, .name = "Mine"})), not_found);
  EXPECT_EQ(message_of(survey::set_survey_status(store_, {.survey_id = older, .status = "complete"})),
            not_found);
  EXPECT_EQ(message_of(survey::undo_survey_op(store_, {.survey_id = older})), not_found);
  EXPECT_TRUE(survey::delete_survey(store_, {.survey_id = older}));  // nothing of t2's to delete: no error
  sign_in("t1");
  // Back as the owner, the row is still there under its old name, so neither the rename nor the
  // delete by t2 reached it.
  EXPECT_EQ(row(older).summary.name, "Older");
}

TEST_F(SurveyCommands, RecordCommandsRenameSignOffAndDelete) {
  const std::string id = create();
  ASSERT_TRUE(survey::rename_survey(store_, {.survey_id = id, .name = "  Front  room "}));
  // The line separator U+2028 counts as white space too, so nothing is left of this name after
  // trimming.
  EXPECT_EQ(message_of(survey::rename_survey(store_, {.survey_id = id, .name = "\u2028 "})),
            "Survey needs a name");
  ASSERT_TRUE(survey::set_survey_status(store_, {.survey_id = id, .status = "complete"}));
  ASSERT_TRUE(
      survey::set_survey_status(store_, {.survey_id = id, .status = "complete"}));  // again: stamped again
  SurveyRow stored = row(id);
  EXPECT_EQ(stored.summary.name, "Front  room");
  EXPECT_EQ(stored.summary.status, "complete");
  EXPECT_GT(stored.summary.updated_at, stored.summary.created_at);
  // Renaming and signing off change the record alone; neither is written to the journal as an
  // operation.
  EXPECT_EQ(stored.journal, kEmptyJournal);

  // Signed off: every edit is refused, the display still answers.
  const std::string signed_off = "Survey is signed off — reopen it to edit";
  EXPECT_EQ(message_of(survey::append_survey_op(
                store_, {.survey_id = id, .op = op::StartRoom{.room_id = "r", .name = "x"}})),
            signed_off);
  // Even an empty list is refused, so the status is checked before it is known whether there is
  // anything to do.
  EXPECT_EQ(message_of(survey::append_survey_ops(store_, {.survey_id = id, .ops = {}})), signed_off);
  EXPECT_EQ(message_of(survey::undo_survey_op(store_, {.survey_id = id})), signed_off);
  EXPECT_EQ(message_of(survey::redo_survey_ops(store_, {.survey_id = id, .entries = {}})), signed_off);
  auto shown = survey::get_survey_display(store_, {.survey_id = id});
  ASSERT_TRUE(shown) << shown.error().message;
  EXPECT_FALSE(shown->editable);
  // The refused edits must not have stamped the row, so the time is still the one read before
  // them.
  EXPECT_EQ(row(id).summary.updated_at, stored.summary.updated_at);

  ASSERT_TRUE(survey::set_survey_status(store_, {.survey_id = id, .status = "draft"}));
  EXPECT_TRUE(survey::get_survey_display(store_, {.survey_id = id})->editable);
  ASSERT_TRUE(survey::delete_survey(store_, {.survey_id = id}));
  // Deleting twice succeeds both times: a survey that is already gone is no error here, though
  // renaming it is.
  ASSERT_TRUE(survey::delete_survey(store_, {.survey_id = id}));
  EXPECT_EQ(message_of(survey::get_survey_display(store_, {.survey_id = id})), "Survey " + id + " not found");
  EXPECT_EQ(message_of(survey::rename_survey(store_, {.survey_id = id, .name = "x"})),
            "Survey " + id + " not found");
}

// Another process holding the file's write lock: a write waits out the busy
// time-out, then answers SQLite's own text, and goes through once it is free.
TEST_F(SurveyCommands, AWriteWaitsOutAnotherProcesssLockThenAnswersDatabaseIsLocked) {
  const std::string id = create();
  // Kept short so that the test stays quick, yet long enough to be measured below.
  constexpr auto kWait = std::chrono::milliseconds(200);
  auto db = open_database(dir_ / "solvaro.db",
                          DatabaseHooks{.say = [](std::string_view) {}, .busy_timeout = kWait});
  ASSERT_TRUE(db) << db.error().message;
  // Swaps the database behind store_ for a connection to the same file with the short time-out, so
  // the survey created above is still found.
  state_->db = std::make_shared<core::Guarded<Database>>(std::move(*db));

  sqlite3* other = nullptr;
  // A second connection plays the other process. BEGIN EXCLUSIVE takes the lock at once, without
  // needing a write first.
  ASSERT_EQ(sqlite3_open((dir_ / "solvaro.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(message_of(survey::rename_survey(store_, {.survey_id = id, .name = "Kitchen"})), "database is locked");
  // The refusal must come no sooner than the time-out, or the command gave up without waiting. The
  // steady clock is used because it cannot be set back meanwhile.
  EXPECT_GE(std::chrono::steady_clock::now() - start, kWait);
  EXPECT_EQ(message_of(survey::create_survey(store_, {.name = "Second"})), "database is locked");
  EXPECT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  ASSERT_TRUE(survey::rename_survey(store_, {.survey_id = id, .name = "Kitchen"}));
  EXPECT_EQ(row(id).summary.name, "Kitchen");
  // Still one survey: the create that was refused while the file was locked left nothing behind
  // and was not carried out later.
  EXPECT_EQ(survey::list_surveys(store_)->size(), 1u);
}

}  // namespace
}  // namespace solvaro::testing
