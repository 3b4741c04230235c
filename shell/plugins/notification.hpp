// The page's notification plugin ("plugin:notification|…"): desktop
// notifications with the buttons of a registered action type. A click on a
// notification or one of its buttons reaches the page as the event
// "notification://action" {actionId, notification} and the program through
// its click handler. The desktop side sits behind a port.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/command_args.hpp"
#include "core/json/value.hpp"
#include "shell/app_shell.hpp"
#include "shell/bridge.hpp"
#include "shell/plugins/dialog.hpp"

namespace shell::plugins {

struct NotificationAction {
  std::string id;
  std::string title;
};

struct NotificationActionType {
  std::string id;
  std::vector<NotificationAction> actions;
};

// What the page sends: {id?, title, body?, actionTypeId?, extra?}.
struct NotificationOptions {
  std::optional<std::int32_t> id;
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> action_type_id;
  std::optional<core::json::Value> extra;
};

// The id of a click on the notification itself rather than on a button.
inline constexpr std::string_view kClickAction = "tap";

class NotificationPort {
 public:
  virtual ~NotificationPort() = default;
  // Shows the notification with `buttons`; `on_action` gets the id of the
  // button clicked (kClickAction for the body), `done` whether it showed.
  virtual void show(const NotificationOptions& options, std::vector<NotificationAction> buttons,
                    std::function<void(std::string action_id)> on_action,
                    std::function<void(core::Result<void>)> done) = 0;
};

// The desktop's notification service, spoken to from the main thread;
// `app_name` names the sender.
[[nodiscard]] std::unique_ptr<NotificationPort> desktop_notifications(PostToMain post, std::string app_name);

class NotificationPlugin final : public CommandHandler {
 public:
  NotificationPlugin(NotificationPort& port, EventSink& events) : port_(port), events_(events) {}

  // is_permission_granted → true; request_permission and permission_state →
  // "granted" (the desktop asks no permission); register_action_types
  // {types} → null; notify {options} → null once shown.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

  // Called on every click of one of the program's notifications (after the
  // page's event). Registered once, before the window opens.
  core::Result<void> on_click(std::function<void()> handler);

 private:
  using Payload = core::json::Payload;
  void notify(std::string_view command, const Payload& args, Reply reply);
  void clicked(const NotificationOptions& options, std::string_view action_id);

  NotificationPort& port_;
  EventSink& events_;
  std::mutex lock_;
  std::map<std::string, std::vector<NotificationAction>, std::less<>> action_types_;
  std::function<void()> click_handler_;
};

}  // namespace shell::plugins
