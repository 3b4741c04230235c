// The dialog and notification plugins over scripted ports.
#include <gtest/gtest.h>

#include "shell/plugins/dialog.hpp"
#include "shell/plugins/notification.hpp"
#include "shell/tests/plugins/call.hpp"
#include "shell/tests/temp_dir.hpp"

namespace shell::plugins {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::ok;
using testing::refused;

// Records what the plugin asks for and answers at once, inside the call, from `accept` or
// `answer`. A test sets those two before it calls, and reads the records afterwards to see how the
// JSON arguments were translated.
struct ScriptedDialogs final : DialogPort {
  std::vector<MessageRequest> messages;
  std::vector<FileRequest> picks;
  bool accept = true;
  std::vector<fs::path> answer;
  void message(MessageRequest r, std::function<void(bool)> done) override {
    messages.push_back(r);
    done(accept);
  }
  void pick(FileRequest r, std::function<void(std::vector<fs::path>)> done) override {
    picks.push_back(r);
    done(answer);
  }
};

// Members are built in the order they are declared, and plugin_ takes port_ and guard_, so it has
// to stay last.
class DialogPluginTest : public ::testing::Test {
 protected:
  shell::testing::TempDir dir_;
  // All six folders are the same temporary one, as no test of this fixture depends on where a path
  // lies.
  acl::PathGuard guard_ =
      *acl::PathGuard::create({dir_.path, dir_.path, dir_.path, dir_.path, dir_.path, dir_.path});
  ScriptedDialogs port_;
  DialogPlugin plugin_{port_, guard_};
};

TEST_F(DialogPluginTest, MessagesAnswerWhetherTheUserAccepted) {
  EXPECT_EQ(call(plugin_, "message",
                 R"({"message":"Delete?","title":"Photos","kind":"warning","buttons":"OkCancel"})"),
            ok("true"));
  port_.accept = false;
  EXPECT_EQ(call(plugin_, "message", R"({"message":"Done"})"), ok("false"));
  ASSERT_EQ(port_.messages.size(), 2u);
  EXPECT_EQ(port_.messages[0].title, "Photos");
  EXPECT_EQ(port_.messages[0].kind, MessageKind::warning);
  EXPECT_EQ(port_.messages[0].buttons, MessageButtons::ok_cancel);
  // The second call named neither kind nor buttons, so these are the defaults: info, with a single
  // OK button.
  EXPECT_EQ(port_.messages[1].kind, MessageKind::info);
  EXPECT_EQ(port_.messages[1].buttons, MessageButtons::ok);

  EXPECT_EQ(
      call(plugin_, "message", "{}"),
      refused("invalid args `message` for command `message`: command message missing required key message"));
  // The default kind covers only an absent key; a kind that is present but unknown is refused and
  // not shown as info.
  EXPECT_EQ(
      call(plugin_, "message", R"({"message":"x","kind":"fatal"})"),
      refused("invalid args `kind` for command `message`: unknown variant `fatal`, expected one of `info`, "
              "`warning`, `error`"));
  EXPECT_EQ(port_.messages.size(), 2u);  // a malformed call shows nothing
}

TEST_F(DialogPluginTest, FileChoosersAnswerNullOnePathOrAll) {
  // `answer` is still empty here, which is how the port reports that nothing was picked; the page
  // gets null and not an empty list.
  EXPECT_EQ(call(plugin_, "open", R"({"options":{"filters":[{"name":"PDF","extensions":["pdf"]}]}})"),
            ok("null"));
  port_.answer = {"/home/u/a.pdf", "/home/u/b.pdf"};
  EXPECT_EQ(call(plugin_, "open", R"({"options":{"multiple":true}})"),
            ok(R"(["/home/u/a.pdf","/home/u/b.pdf"])"));
  // Without `multiple` in force the answer is a bare string, even though the port always hands
  // over a list.
  port_.answer = {"/home/u/out.pdf"};
  EXPECT_EQ(call(plugin_, "save", R"({"options":{"defaultPath":"plan.pdf","multiple":true}})"),
            ok(R"("/home/u/out.pdf")"));
  // Index 2 is the save call. It asked for `multiple` too, but a save has one target, so the flag
  // reaches the port as false.
  ASSERT_EQ(port_.picks.size(), 3u);
  EXPECT_EQ(port_.picks[0].filters.at(0).extensions, std::vector<std::string>{"pdf"});
  EXPECT_EQ(port_.picks[2].action, FileAction::save);
  EXPECT_FALSE(port_.picks[2].multiple);
  EXPECT_EQ(port_.picks[2].default_path, "plan.pdf");

  // A number is not read as a truth value: 1 is an error, not true.
  EXPECT_EQ(
      call(plugin_, "open", R"({"options":{"multiple":1}})"),
      refused("invalid args `options` for command `open`: invalid type: integer `1`, expected a boolean"));
  EXPECT_EQ(call(plugin_, "ask", "{}"), refused("Command plugin:dialog|ask not found"));
}

// Keeps each notice with its callback, so that a test can press a button long after the call was
// answered. `outcome` starts as success and decides what later calls are told.
struct ScriptedNotices final : NotificationPort {
  struct Shown {
    NotificationOptions options;
    std::vector<NotificationAction> buttons;
    std::function<void(std::string)> on_action;
  };
  std::vector<Shown> shown;
  core::Result<void> outcome;
  void show(const NotificationOptions& options, std::vector<NotificationAction> buttons,
            std::function<void(std::string)> on_action,
            std::function<void(core::Result<void>)> done) override {
    // The options are copied because they come by reference, and the notice is recorded even when
    // `outcome` is a failure.
    shown.push_back({options, std::move(buttons), std::move(on_action)});
    done(outcome);
  }
};

struct RecordedEvents final : EventSink {
  std::vector<std::pair<std::string, std::string>> sent;
  void emit(std::string_view event, std::string payload) override {
    sent.emplace_back(event, std::move(payload));
  }
};

TEST(NotificationPlugin, ShowsWithTheRegisteredButtonsAndReportsClicks) {
  ScriptedNotices port;
  RecordedEvents events;
  NotificationPlugin plugin(port, events);
  int clicks = 0;
  ASSERT_TRUE(plugin.on_click([&] { ++clicks; }));
  // There is room for one click handler. The second is turned down and the first stays, as the
  // count of 2 at the end confirms.
  EXPECT_FALSE(plugin.on_click([] {}));

  EXPECT_EQ(call(plugin, "is_permission_granted"), ok("true"));
  EXPECT_EQ(call(plugin, "request_permission"), ok("\"granted\""));
  // Must come before "notify": the buttons of a notice are looked up by its actionTypeId among the
  // types registered so far.
  EXPECT_EQ(call(plugin, "register_action_types",
                 R"({"types":[{"id":"open-notification","actions":[{"id":"open","title":"Open"}]}]})"),
            ok("null"));
  EXPECT_EQ(call(plugin, "notify",
                 R"({"options":{"id":3,"title":"New lead","body":"Ann","actionTypeId":"open-notification",)"
                 R"("extra":{"kind":"lead","id":"L1"}}})"),
            ok("null"));
  // An action type nobody registered is no error; the notice is shown without buttons.
  EXPECT_EQ(call(plugin, "notify", R"({"options":{"title":"Plain","actionTypeId":"unknown"}})"), ok("null"));
  ASSERT_EQ(port.shown.size(), 2u);
  ASSERT_EQ(port.shown[0].buttons.size(), 1u);
  EXPECT_EQ(port.shown[0].buttons[0].id, "open");
  EXPECT_TRUE(port.shown[1].buttons.empty());

  // The event carries the button's id and the notice's own options, so the page can tell what was
  // clicked. Keys inside `extra` come out sorted: "kind" was sent first, yet "id" leads.
  port.shown[0].on_action("open");
  ASSERT_EQ(events.sent.size(), 1u);
  EXPECT_EQ(events.sent[0].first, "notification://action");
  EXPECT_EQ(events.sent[0].second,
            R"({"actionId":"open","notification":{"id":3,"title":"New lead","body":"Ann",)"
            R"("actionTypeId":"open-notification","extra":{"id":"L1","kind":"lead"}}})");
  // A click reported as kClickAction reaches the page as "tap". The id and body this notice never
  // had are left out of the payload, not sent as null.
  port.shown[1].on_action(std::string(kClickAction));
  EXPECT_EQ(events.sent.at(1).second,
            R"({"actionId":"tap","notification":{"title":"Plain","actionTypeId":"unknown"}})");
  // One button press and one kClickAction: both run the handler.
  EXPECT_EQ(clicks, 2);

  port.outcome = core::fail("no notification service");
  EXPECT_EQ(call(plugin, "notify", R"({"options":{"title":"x"}})"), refused("no notification service"));
  // The port is still set to fail, so getting this message instead of the port's shows that the
  // missing title is what the page hears about.
  EXPECT_EQ(call(plugin, "notify", R"({"options":{"body":"x"}})"),
            refused("invalid args `options` for command `notify`: missing field `title`"));
}

}  // namespace
}  // namespace shell::plugins
