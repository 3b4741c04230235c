// Clicks on the program's notifications bring the main window back, and a
// hook that cannot be made is reported without stopping the start-up.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "desktop/setup.hpp"

namespace solvaro::desktop {
namespace {

using shell::plugins::NotificationAction;
using shell::plugins::NotificationOptions;

// Shows every notification at once and keeps its click for the test to make.
struct ClickableNotifications final : shell::plugins::NotificationPort {
  // One callback for each show call, in call order, so clicks[1] belongs to the second
  // notification.
  std::vector<std::function<void(std::string)>> clicks;
  void show(const NotificationOptions&, std::vector<NotificationAction>,
            std::function<void(std::string)> on_action,
            std::function<void(core::Result<void>)> done) override {
    clicks.push_back(std::move(on_action));
    // Reports success at once, so a notify call needs no event loop to finish.
    done({});
  }
};

struct Events final : shell::EventSink {
  // Keeps the event names only; the payloads are dropped.
  std::vector<std::string> names;
  void emit(std::string_view event, std::string) override { names.emplace_back(event); }
};

// Goes through the plugin's own command, as a call from the page would. The ASSERT returns from
// the lambda only: a failure marks the test as failed but does not stop it.
void notify(shell::plugins::NotificationPlugin& plugin) {
  plugin.invoke("notify", R"({"options":{"title":"New lead"}})",
                [](shell::Outcome outcome) { ASSERT_TRUE(outcome) << outcome.error(); });
}

TEST(NotificationClicks, ShowTheWindowAfterThePageHearsOfTheClick) {
  ClickableNotifications port;
  Events events;
  shell::plugins::NotificationPlugin plugin(port, events);
  int shown = 0;
  std::ostringstream errors;
  hook_notification_clicks(
      &plugin, [&] { ++shown; }, errors);
  EXPECT_EQ(errors.str(), "");

  notify(plugin);
  notify(plugin);
  ASSERT_EQ(port.clicks.size(), 2u);
  // Answered in reverse order and with two different actions. Each one shows the window, taking
  // `shown` from 0 to 2.
  port.clicks[1](std::string(shell::plugins::kClickAction));
  port.clicks[0]("reply");
  EXPECT_EQ(shown, 2);
  // One event for each click: the hook adds to what the page hears and does not replace it.
  EXPECT_EQ(events.names, (std::vector<std::string>{"notification://action", "notification://action"}));
}

TEST(NotificationClicks, AHookThatCannotBeMadeIsReportedAndTheStartGoesOn) {
  ClickableNotifications port;
  Events events;
  shell::plugins::NotificationPlugin plugin(port, events);
  int first = 0, second = 0;
  std::ostringstream errors;
  hook_notification_clicks(
      &plugin, [&] { ++first; }, errors);
  hook_notification_clicks(
      &plugin, [&] { ++second; }, errors);
  hook_notification_clicks(
      nullptr, [&] { ++second; }, errors);
  // Three hooks give two lines, as the first is accepted silently.
  EXPECT_EQ(errors.str(),
            "[Alerts] notification clicks unavailable: a click handler is already registered\n"
            "[Alerts] notification clicks unavailable: the notification plugin is not registered\n");

  notify(plugin);
  port.clicks[0](std::string(shell::plugins::kClickAction));
  // The refused second hook has not replaced the first, so a single click gives 1 and 0.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace solvaro::desktop
