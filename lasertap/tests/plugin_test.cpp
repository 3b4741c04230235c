/*
 * Tests the plugin along its two paths. Without a bridge, commands must give the desktop status or
 * an argument error and send no event. With a scripted bridge, requests run on the calling thread,
 * so replies, recorded requests and events can be checked as soon as a call returns; the poller
 * still runs on its own thread. The last test sends the commands through the shell's bridge and
 * its permission gate instead of calling the plugin directly.
 */
#include "lasertap/plugin.hpp"

#include "shell/acl/gate.hpp"
#include "shell/context.hpp"
#include "thread_probe.hpp"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace lasertap {
namespace {

// Compared as text, so member order counts: `state` comes before `reason`, as json_record lists
// them, and absent members do not appear.
constexpr std::string_view kDesktopJson =
    R"({"state":"unavailable","reason":"The Bluetooth laser works on iPhone, iPad and Mac for now."})";

// Keeps each event in the order sent. The lock is needed because the poller thread may emit while
// the test thread reads; tests that look into `sent` directly take it themselves.
struct RecordingEvents : shell::EventSink {
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> sent;
  void emit(std::string_view event, std::string payload) override {
    std::lock_guard guard(lock);
    sent.emplace_back(event, std::move(payload));
  }
  size_t count() {
    std::lock_guard guard(lock);
    return sent.size();
  }
};

// Answers each request name with a scripted text, or fails with a message.
class ScriptedBridge final : public LaserBridge {
 public:
  // Filled before the first call, since the poller thread may read it once "start" has succeeded.
  std::map<std::string, core::Result<std::string>, std::less<>> answers;
  std::vector<std::pair<std::string, std::string>> requests;

  core::Result<std::string> request(std::string_view name, std::string_view payload) override {
    // The test thread and the poller thread can both be asking at once.
    std::lock_guard guard(lock_);
    requests.emplace_back(name, payload);
    auto found = answers.find(name);
    if (found == answers.end()) return core::fail("no script for " + std::string(name));
    // Returns a copy, so one script entry answers any number of requests, such as repeated
    // "status" polls.
    return found->second;
  }

 private:
  std::mutex lock_;
};

// Makes one call and returns its outcome. The callback writes to a local variable, so the reply
// must come before invoke returns: true on the desktop path, with run_now, and when no thread can
// be started.
shell::Outcome call(DistoPlugin& plugin, std::string_view command, std::string args) {
  std::optional<shell::Outcome> outcome;
  plugin.invoke(command, std::move(args), [&](shell::Outcome o) { outcome = std::move(o); });
  EXPECT_TRUE(outcome.has_value()) << command << " did not answer";
  // A missing reply has already failed the check above; the fallback avoids reading an empty
  // optional.
  return outcome.value_or(std::unexpected("no answer"));
}

// Runs each request on the caller's thread, so its answer is there on return.
std::jthread run_now(shell::TaskThreads::Work work) {
  work(std::stop_token());
  // An empty jthread is not joinable, so there is nothing left to wait for.
  return {};
}

struct CommandCase {
  const char* command;
  const char* args;
};

class DesktopCommand : public testing::TestWithParam<CommandCase> {};

TEST_P(DesktopCommand, AnswersTheDesktopStatusAndSendsNothing) {
  RecordingEvents events;
  auto plugin = build_laser_plugin(events);
  auto outcome = call(*plugin, GetParam().command, GetParam().args);
  ASSERT_TRUE(outcome) << outcome.error();
  EXPECT_EQ(*outcome, kDesktopJson);
  EXPECT_EQ(events.count(), 0u);
  EXPECT_FALSE(plugin->poller().running());
}

// Covers each command name. The negative distance and the unknown `extra` key are accepted:
// distances have no range check, and "start" reads no arguments.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopCommand,
                         testing::Values(CommandCase{"start", "{}"}, CommandCase{"stop", "{}"},
                                         CommandCase{"status", "{}"}, CommandCase{"trigger", "{}"},
                                         CommandCase{"orientation", R"({"on":true})"},
                                         CommandCase{"orientation", R"({"on":false})"},
                                         CommandCase{"simulate", R"({"distanceM":3.5})"},
                                         CommandCase{"simulate", R"({"distanceM":-1})"},
                                         CommandCase{"start", R"({"extra":[1,2]})"}));

struct ArgCase {
  const char* command;
  const char* args;
  const char* message;
};

class DesktopArguments : public testing::TestWithParam<ArgCase> {};

TEST_P(DesktopArguments, AreCheckedBeforeAnswering) {
  RecordingEvents events;
  auto plugin = build_laser_plugin(events);
  auto outcome = call(*plugin, GetParam().command, GetParam().args);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.error(), GetParam().message);
}

// For each command with an argument, one case omits it and one gives it the wrong type. "measure"
// fails earlier, at the name lookup, before its arguments are parsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopArguments,
    testing::Values(
        ArgCase{"orientation", "{}",
                "invalid args `on` for command `orientation`: command orientation missing required key on"},
        ArgCase{
            "orientation", R"({"on":"yes"})",
            "invalid args `on` for command `orientation`: invalid type: string \"yes\", expected a boolean"},
        ArgCase{"simulate", "{}",
                "invalid args `distanceM` for command `simulate`: command simulate missing required key "
                "distanceM"},
        ArgCase{"simulate", R"({"distanceM":"3"})",
                "invalid args `distanceM` for command `simulate`: invalid type: string \"3\", expected f64"},
        ArgCase{"measure", "{}", "Command plugin:disto|measure not found"}));

// "start" and "status" share one scripted answer, so polling adds no events: the publisher skips a
// status equal to the last one. The events are therefore "searching" and then "off", however many
// polls ran between.
TEST(BridgePath, StartPublishesAndPollsStopEndsIt) {
  RecordingEvents events;
  auto bridge = std::make_shared<ScriptedBridge>();
  bridge->answers.emplace("start", R"({"state":"searching"})");
  bridge->answers.emplace("stop", R"({"state":"off"})");
  bridge->answers.emplace("status", R"({"state":"searching"})");
  DistoPlugin plugin(bridge, events, run_now);

  auto started = call(plugin, "start", "{}");
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(*started, R"({"state":"searching"})");
  EXPECT_TRUE(plugin.poller().running());
  EXPECT_EQ(call(plugin, "start", "{}"), started);  // still one poller, no repeated event

  auto stopped = call(plugin, "stop", "{}");
  EXPECT_FALSE(plugin.poller().running());
  // Stopping just clears the flag; the thread may still be in its 150 ms pause, so the test waits
  // for it to end.
  EXPECT_TRUE(eventually([] { return threads_named("disto-poll") == 0; }));
  EXPECT_EQ(*stopped, R"({"state":"off"})");
  std::lock_guard guard(events.lock);
  ASSERT_GE(events.sent.size(), 2u);
  EXPECT_EQ(events.sent.front(),
            (std::pair<std::string, std::string>{"disto://state", R"({"state":"searching"})"}));
  // "off" must stay last: a poll that was under way when the flag was cleared may not publish
  // "searching" after it.
  EXPECT_EQ(events.sent.back(), (std::pair<std::string, std::string>{"disto://state", R"({"state":"off"})"}));
}

TEST(BridgePath, SendsTheArgumentsAndAnswersTheReadStatus) {
  RecordingEvents events;
  auto bridge = std::make_shared<ScriptedBridge>();
  bridge->answers.emplace("orientation", R"({"state":"ready","orientation":true})");
  DistoPlugin plugin(bridge, events, run_now);
  EXPECT_EQ(call(plugin, "orientation", R"({"on":true})"), R"({"state":"ready","orientation":true})");
  EXPECT_EQ(bridge->requests.at(0), (std::pair<std::string, std::string>{"orientation", R"({"on":true})"}));
  EXPECT_EQ(events.count(), 1u);
}

// The two scripts differ in battery level, 80 against 79, to show which status goes where: the
// caller gets 80 and the single event carries 79. Publishing the "simulate" answer as well would
// make two events.
TEST(BridgePath, SimulateRefreshesAndPublishesTheCurrentStatus) {
  RecordingEvents events;
  auto bridge = std::make_shared<ScriptedBridge>();
  bridge->answers.emplace("simulate", R"({"state":"ready","batteryPercent":80})");
  bridge->answers.emplace("status", R"({"state":"ready","batteryPercent":79})");
  DistoPlugin plugin(bridge, events, run_now);
  EXPECT_EQ(call(plugin, "simulate", R"({"distanceM":2.5})"), R"({"state":"ready","batteryPercent":80})");
  EXPECT_EQ(bridge->requests.at(0).second, R"({"distanceM":2.5})");
  std::lock_guard guard(events.lock);
  ASSERT_EQ(events.sent.size(), 1u);
  EXPECT_EQ(events.sent[0].second, R"({"state":"ready","batteryPercent":79})");
}

TEST(BridgePath, FailuresRejectAndPublishNothing) {
  RecordingEvents events;
  auto bridge = std::make_shared<ScriptedBridge>();
  // Valid JSON without the required `state`, so the bridge succeeds but reading the status fails,
  // and the poller is never started.
  bridge->answers.emplace("start", R"({"name":"D2"})");
  bridge->answers.emplace("trigger", core::fail("meter busy"));
  bridge->answers.emplace("status", R"(not json)");
  DistoPlugin plugin(bridge, events, run_now);

  EXPECT_EQ(call(plugin, "start", "{}"),
            shell::Outcome(std::unexpected("bad status from the laser bridge: missing field `state`")));
  EXPECT_EQ(call(plugin, "trigger", "{}"), shell::Outcome(std::unexpected("meter busy")));
  auto garbled = call(plugin, "status", "{}");
  ASSERT_FALSE(garbled);
  // Just the prefix is compared, as the rest is the JSON reader's own wording.
  EXPECT_TRUE(garbled.error().starts_with("bad status from the laser bridge: ")) << garbled.error();
  EXPECT_EQ(events.count(), 0u);
  EXPECT_FALSE(plugin.poller().running());
}

// The spawn function throws, so the job never runs. The reply is shared between the job and
// run_with_bridge, which can therefore still answer. The bridge sees no request and the poller
// stays stopped.
TEST(BridgePath, ARequestThatGetsNoThreadIsAnsweredWithTheError) {
  RecordingEvents events;
  auto bridge = std::make_shared<ScriptedBridge>();
  bridge->answers.emplace("start", R"({"state":"searching"})");
  DistoPlugin plugin(bridge, events, [](shell::TaskThreads::Work) -> std::jthread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  auto refused = call(plugin, "start", "{}");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("could not start the request: could not start a thread: ")) << refused.error();
  EXPECT_TRUE(bridge->requests.empty());
  EXPECT_EQ(events.count(), 0u);
  EXPECT_FALSE(plugin.poller().running());
}

}  // namespace
}  // namespace lasertap

namespace lasertap {
namespace {

// The page's road: the shell's bridge with the permission tables in force.
TEST(PluginThroughTheBridge, EveryGrantedCommandAnswersTheDesktopStatus) {
  // Stands for the shell's own command table. A plugin command routed here by mistake would be
  // answered "table" and fail the comparison below.
  struct NoCommands : shell::CommandHandler {
    void invoke(std::string_view, std::string, shell::Reply reply) override {
      reply(std::unexpected("table"));
    }
  } commands;
  RecordingEvents events;
  auto plugin = build_laser_plugin(events);
  shell::Bridge bridge(commands, std::string(shell::kAppOrigin));
  bridge.add_plugin(std::string(kPluginName), *plugin);
  bridge.set_plugin_gate(shell::acl::permission_gate());

  const shell::CallSource page{"main", "solvaro://localhost/surveys/1", true};
  for (auto [command, args] :
       std::initializer_list<std::pair<const char*, const char*>>{{"start", "{}"},
                                                                  {"stop", "{}"},
                                                                  {"status", "{}"},
                                                                  {"trigger", "{}"},
                                                                  {"orientation", R"({"on":true})"},
                                                                  {"simulate", R"({"distanceM":0})"}}) {
    // Declared inside the loop, so an earlier command's answer cannot hide a missing one.
    std::optional<shell::Outcome> outcome;
    bridge.dispatch(page, {std::string("plugin:disto|") + command, args},
                    [&](shell::Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(outcome) << command;
    // The first star opens the optional; the outcome inside must be a success holding the desktop
    // JSON, so a refusal by the gate fails here.
    EXPECT_EQ(*outcome, shell::Outcome(std::string(kDesktopJson))) << command;
  }
  EXPECT_EQ(events.count(), 0u);
}

}  // namespace
}  // namespace lasertap
