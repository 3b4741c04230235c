/*
 * Runs commands through the dispatcher and checks name lookup, argument reading, the thread a
 * command runs on, recovery from exceptions, and request lines. Small commands defined here sit in
 * kTestCommands beside the program's own command_table(). A call names a command and passes JSON
 * text; the dispatcher decodes the arguments, supplies the services the function asks for, and
 * answers with JSON text or an error message. Dispatchers borrow the fixture's state and handle,
 * and the long-work test also shares latches with its jobs through a global pointer.
 */
#include "solvaro/app/dispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../app_state_folder.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/app/headless.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/survey/placement_commands.hpp"

namespace solvaro::app {
namespace {

using core::testing::error_of;

using ::testing::StartsWith;

// Written by whichever thread runs where() and read by the test once the call has answered; atomic
// because those can be two threads.
std::atomic<std::thread::id> g_ran_on;

// Makes one text of the three arguments, so a swapped or lost value shows: "a", 7, true gives
// "a/7/yes", and an empty second gives "a/none/yes".
std::string describe(const std::string& first, std::optional<std::int32_t> second, bool third) {
  return first + "/" + (second ? std::to_string(*second) : "none") + "/" + (third ? "yes" : "no");
}

// Commands of this test only: one reading three arguments after a service,
// one reporting its thread, and a pair that meet at the database lock.
struct Three {
  std::string first;
  std::optional<std::int32_t> second;
  bool third = false;
};
// The pointer parameter carries no value and serves to pick the overload for Three. The fields are
// listed in the members' order, which also decides which of several bad arguments is reported.
constexpr auto json_record(const Three*) {
  return core::json::record<Three>("Three", SOLVARO_ARG(Three, first), SOLVARO_ARG(Three, second),
                                   SOLVARO_ARG(Three, third));
}
// The store is not used, but asking for it makes the command depend on the managed state, which
// the test without a state relies on.
std::string read_three(survey::SurveyStore&, const Three& args) {
  return describe(args.first, args.second, args.third);
}
void where() {
  g_ran_on = std::this_thread::get_id();
}
// The database guard is alive at the throw, so the exception unwinds through a held lock.
core::Result<void> throw_in_db(survey::SurveyStore& store) {
  auto db = TRY(store.db->lock());
  throw std::runtime_error("disk on fire");
}
core::Result<void> throw_other_in_db(survey::SurveyStore& store) {
  auto db = TRY(store.db->lock());
  throw 42;  // not a standard exception: there is no text to pass on
}
// A listing that runs out of memory half-way through its rows, inside a
// transaction that has already written.
core::Result<void> run_out_in_listing(survey::SurveyStore& store) {
  auto db = TRY(store.db->lock());
  auto& connection = db->connection();
  auto transaction = TRY(sqlite::Transaction::begin(connection));
  // Two rows are written first, so the listing below has a row to call its callback on, and there
  // is something to roll back.
  TRY(set_setting(*db, "half_done", "yes"));
  TRY(set_setting(*db, "other", "row"));
  auto listing = TRY(connection.prepare("SELECT key FROM settings ORDER BY key"));
  (void)TRY(connection.query_list<std::string>(listing, [](sqlite::Row) -> core::Result<std::string> {
    // Unwinding destroys the statement and the transaction before the database guard, as they were
    // declared after it. The commit below is not reached, so both settings must vanish.
    throw std::bad_alloc();
  }));
  return transaction.commit();
}
// Probes the database after a failure: it must lock, write and read. The answer is the first two
// digits of the year, "20", with "+half" added if the aborted transaction's row survived.
core::Result<std::string> use_the_db(survey::SurveyStore& store) {
  auto db = TRY(store.db->lock());
  TRY(set_setting(*db, "used", "yes"));
  const auto left = TRY(get_setting(*db, "half_done"));
  return (*db).now().substr(0, 2) + (left ? "+half" : "");
}

// Long work that holds its thread until the test lets it go.
struct LongWork {
  // Counts the jobs that have begun, so that the first kThreads of them alone touch the latch.
  std::atomic<std::size_t> started{0};
  std::latch all_busy{command::BackgroundExecutor::kThreads};
  std::latch release{1};
};
// Commands are plain functions passed as template arguments and can capture nothing, so the test
// hands its latches over through this pointer, set before the first call.
LongWork* g_long_work = nullptr;
void start_long_work(command::BackgroundExecutor& background) {
  // Copies the pointer into the job and returns at once, so the command answers while its job goes
  // on waiting.
  background.post([work = g_long_work] {
    // A latch must not be counted below zero. The test posts kThreads + 2 jobs, and the last two
    // start after the release, when the latch is already at zero.
    if (work->started.fetch_add(1) < command::BackgroundExecutor::kThreads) work->all_busy.count_down();
    work->release.wait();
  });
}

// where() is listed twice, once per mode, so a difference in thread can come from the mode alone.
constexpr std::array kTestCommands{
    Command{"read_three", Mode::task, &command::run<read_three>},
    Command{"where_inline", Mode::inline_call, &command::run<where>},
    Command{"where_task", Mode::task, &command::run<where>},
    Command{"throw_in_db", Mode::task, &command::run<throw_in_db>},
    Command{"throw_other_in_db", Mode::task, &command::run<throw_other_in_db>},
    Command{"run_out_in_listing", Mode::task, &command::run<run_out_in_listing>},
    Command{"use_the_db", Mode::task, &command::run<use_the_db>},
    Command{"start_long_work", Mode::task, &command::run<start_long_work>},
};
static_assert(command::valid_command_table(kTestCommands));

// Three refusals: a four-letter name, one of 31 characters, and one with a capital letter.
static_assert(!command::valid_command_name("ping"));
static_assert(!command::valid_command_name("a_name_of_thirty_one_characters"));
static_assert(!command::valid_command_name("Login"));
static_assert(command::valid_command_name("ping_test"));
// A request's keys are its members' names in camelCase, and its table lists
// them in the members' order: two arguments of a command cannot be swapped.
static_assert(command::kCamelKey<"host_room_id">.view() == "hostRoomId");
static_assert(
    command::fields_follow_members<survey::DoorJoinArgs>(core::json::record_of<survey::DoorJoinArgs>.fields));
// This table puts host_room_id ahead of opening_id. Both fields exist, so it is the order alone
// that has to be refused.
static_assert(!command::fields_follow_members<survey::DoorJoinArgs>(std::tuple{
    SOLVARO_ARG(survey::DoorJoinArgs, survey_id), SOLVARO_ARG(survey::DoorJoinArgs, room_id),
    SOLVARO_ARG(survey::DoorJoinArgs, host_room_id), SOLVARO_ARG(survey::DoorJoinArgs, opening_id),
    SOLVARO_ARG(survey::DoorJoinArgs, host_opening_id)}));
// The two rows differ in mode, yet one name may stand in a table once.
static_assert(!command::valid_command_table(std::array{Command{"twice", Mode::task, nullptr},
                                                       Command{"twice", Mode::inline_call, nullptr}}));

class DispatcherTest : public testing::AppStateFolder {
 protected:
  // Builds a dispatcher for this one call and waits for the answer, so calls share the fixture's
  // state but no dispatcher.
  Outcome run(std::span<const Command> table, std::string_view name, std::string args) {
    Dispatcher dispatcher(table, &*state_, handle_);
    return invoke_and_wait(dispatcher, name, std::move(args));
  }
  Outcome run_test(std::string_view name, std::string args) {
    return run(kTestCommands, name, std::move(args));
  }

  // As a fixture member it outlives the dispatchers, which are locals of the tests and refer to
  // it.
  HeadlessHandle handle_;
};

TEST_F(DispatcherTest, NamesMatchWholeAndExactly) {
  // Near misses of ping_test: a prefix, a capital, a trailing space and a missing last letter;
  // then a 31-character name and the empty one.
  for (std::string_view name :
       {"ping", "Ping_test", "ping_test ", "ping_tes", "a_name_of_thirty_one_characters", ""}) {
    EXPECT_EQ(error_of(run(command_table(), name, "{}")), "Command " + std::string(name) + " not found");
  }
  // The unknown key "any" is ignored. A successful answer is JSON text, so the word comes back
  // with its quotes.
  EXPECT_EQ(*run(command_table(), "ping_test", R"({"any":"thing"})"), R"("pong")");

  Dispatcher dispatcher(command_table(), &*state_, handle_);
  Reply unanswered = [](Outcome) { ADD_FAILURE() << "an unknown name is left to the caller"; };
  // For an unknown name handle() returns false and leaves the reply uncalled, whereas invoking it
  // answers with the "not found" error above.
  EXPECT_FALSE(dispatcher.handle("ping", "{}", unanswered));
}

TEST_F(DispatcherTest, ParametersAreReadInDeclarationOrderAndTheFirstFailureWins) {
  struct Case {
    std::string args;
    Outcome answer;
  };
  // In the third case all three arguments are wrong, yet the missing first is reported. 2147483648
  // is one above the largest 32-bit signed integer, and it wins over the bad third beside it. An
  // array counts as having no keys. Broken JSON is blamed on the first argument too, with the
  // column where the nine-character text ends.
  for (const auto& [args, answer] : std::vector<Case>{
           {R"({"first":"a","second":7,"third":true})", R"("a/7/yes")"},
           {R"({"first":"a","second":null,"third":false,"extra":[]})", R"("a/none/no")"},
           {R"({"third":"late","second":"also bad"})",
            std::unexpected("invalid args `first` for command `read_three`: command read_three missing "
                            "required key first")},
           {R"({"first":"a","second":2147483648,"third":1})",
            std::unexpected(
                "invalid args `second` for command `read_three`: invalid value: integer `2147483648`, "
                "expected i32")},
           {R"({"first":"a","third":null})",
            std::unexpected(
                "invalid args `third` for command `read_three`: invalid type: null, expected a boolean")},
           {R"(["a",1,true])", std::unexpected("invalid args `first` for command `read_three`: command "
                                               "read_three missing required key first")},
           {R"({"first":)", std::unexpected("invalid args `first` for command `read_three`: EOF while "
                                            "parsing a value at line 1 column 9")},
       }) {
    EXPECT_EQ(run_test("read_three", args), answer) << args;
  }
}

TEST_F(DispatcherTest, InlineCommandsRunOnTheCallersThreadAndTasksOnAWorker) {
  ASSERT_TRUE(run_test("where_inline", "{}"));
  // The call has been answered by now, so the thread id is already stored.
  EXPECT_EQ(g_ran_on.load(), std::this_thread::get_id());
  EXPECT_EQ(*run_test("where_task", "{}"), "null");
  EXPECT_NE(g_ran_on.load(), std::this_thread::get_id());
}

// The one command fails; the database rolls back what it left open and
// serves the next command as before.
TEST_F(DispatcherTest, ABodyThatFailsHoldingTheDatabaseFailsAloneAndUndoesItsWrites) {
  const std::pair<std::string, std::string> cases[] = {
      {"throw_in_db", "Command throw_in_db failed: disk on fire"},
      {"throw_other_in_db", "Command throw_other_in_db failed"},
      {"run_out_in_listing", "Command run_out_in_listing failed: std::bad_alloc"},
  };
  for (const auto& [name, answer] : cases) {
    std::ostringstream log;
    // Each case loads its own folder, so rows left by one failure cannot show up in the next case.
    auto state = load_app_state(dir_ / name, now_utc(), log);
    ASSERT_TRUE(state) << state.error().message;
    Dispatcher dispatcher(kTestCommands, &*state, handle_);
    // The same probe runs before and after the failure on one dispatcher. Equal answers show that
    // the lock was released, that writing still works and that no "half_done" row stayed behind.
    EXPECT_EQ(*invoke_and_wait(dispatcher, "use_the_db", "{}"), R"("20")") << name;
    // The text of a standard exception is appended after "failed: "; the thrown 42 has none, so
    // its message stops at "failed".
    EXPECT_EQ(error_of(invoke_and_wait(dispatcher, name, "{}")), answer);
    EXPECT_EQ(*invoke_and_wait(dispatcher, "use_the_db", "{}"), R"("20")") << name;
    EXPECT_FALSE(state->db->poisoned()) << name;
  }
}

TEST_F(DispatcherTest, AQuickCommandAnswersWhileLongWorkFillsEveryBackgroundThread) {
  LongWork work;  // both outlive the dispatcher, which waits for its calls
  std::promise<Outcome> answered;
  g_long_work = &work;
  // With a single worker, long work running on the pool instead of the background threads would
  // block the quick command for certain.
  Dispatcher dispatcher(kTestCommands, &*state_, handle_, /*workers=*/1);
  // Two jobs more than there are threads, so some also wait in the background queue.
  for (std::size_t i = 0; i < command::BackgroundExecutor::kThreads + 2; ++i)
    EXPECT_EQ(*invoke_and_wait(dispatcher, "start_long_work", "{}"), "null");
  // Without this wait the quick command might run before the background threads are occupied, and
  // the test would prove nothing.
  work.all_busy.wait();

  // On the one worker of the pool, behind no long work: it answers while the
  // long work still holds every background thread.
  dispatcher.invoke("use_the_db", "{}",
                    [&answered](Outcome outcome) { answered.set_value(std::move(outcome)); });
  auto answer = answered.get_future();
  // Waits for a limited time, so that a blocked command becomes a failed check and not a hung
  // test.
  const bool in_time = answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // The release comes before the assertion: a failed ASSERT returns at once, and the dispatcher's
  // destructor would then wait for jobs that nobody lets go.
  work.release.count_down();
  ASSERT_TRUE(in_time) << "the command waited behind the long work";
  EXPECT_EQ(*answer.get(), R"("20")");
}

TEST_F(DispatcherTest, CommandsTakingTheStateWaitForItToBeManaged) {
  // The null state stands for a program still starting up. The arguments "{}" lack `first` as
  // well, but the missing state is reported ahead of it.
  Dispatcher dispatcher(kTestCommands, nullptr, handle_);
  EXPECT_EQ(
      error_of(invoke_and_wait(dispatcher, "read_three", "{}")),
      "state not managed for field `state` on command `read_three`. You must call `.manage()` before using "
      "this command");
}

TEST_F(DispatcherTest, RequestLinesAnswerOkOrErr) {
  Dispatcher dispatcher(command_table(), &*state_, handle_);
  struct Case {
    std::string line;
    std::string answer;
  };
  // A line without "args" is accepted for a command that needs none. The quote in ping\"x is
  // escaped again in the answer, so the reply stays valid JSON. In "not json" the n could begin
  // null, which is why the error points at column 2.
  for (
      const auto& [line, answer] : std::vector<Case>{
          {R"({"cmd":"is_camera_available"})", R"({"ok":false})"},
          {R"({"cmd":"ping_test","args":{"x":1}})", R"({"ok":"pong"})"},
          {R"({"cmd":"tray_show_new_leads","args":{"count":-1}})",
           R"({"err":"invalid args `count` for command `tray_show_new_leads`: invalid value: integer `-1`, expected u32"})"},
          {R"({"cmd":"ping\"x","args":{}})", R"({"err":"Command ping\"x not found"})"},
          {R"({"args":{}})", R"({"err":"invalid request line: \"cmd\" must be a string"})"},
          {R"(not json)", R"({"err":"invalid request line: expected ident at line 1 column 2"})"},
      }) {
    EXPECT_EQ(answer_request_line(dispatcher, line), answer) << line;
  }
}

}  // namespace
}  // namespace solvaro::app
