/*
 * Answers the page's notification commands and carries clicks back to the page and the program.
 * The record functions tie the structs to their JSON keys, and the options use theirs both ways:
 * read from the call, then written into the click event. Action types registered earlier are
 * looked up by id when a notification is shown, so they must be registered first for its buttons
 * to appear. One lock guards the action types and the click handler.
 */
#include "shell/plugins/notification.hpp"

#include <fmt/format.h>

#include "core/json/record.hpp"
#include "core/json/writer.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {

constexpr auto json_record(const NotificationAction*) {
  using core::json::field;
  return core::json::record<NotificationAction>("Action", field("id", &NotificationAction::id),
                                                field("title", &NotificationAction::title));
}

constexpr auto json_record(const NotificationActionType*) {
  using core::json::field;
  return core::json::record<NotificationActionType>("ActionType", field("id", &NotificationActionType::id),
                                                    field("actions", &NotificationActionType::actions));
}

constexpr auto json_record(const NotificationOptions*) {
  using core::json::field;
  using N = NotificationOptions;
  return core::json::record<N>("NotificationData", field("id", &N::id).omit_if_none(),
                               field("title", &N::title), field("body", &N::body).omit_if_none(),
                               field("actionTypeId", &N::action_type_id).omit_if_none(),
                               field("extra", &N::extra).omit_if_none());
}

void NotificationPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  // Read before the command is looked at, so malformed arguments fail even a command that takes
  // none.
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  if (command == "is_permission_granted") return reply(json(true));
  if (command == "request_permission" || command == "permission_state") return reply(json("granted"));
  if (command == "notify") return notify(command, *args, std::move(reply));
  if (command == "register_action_types") {
    auto types = core::json::arg<std::vector<NotificationActionType>>(command, "types", *args);
    if (!types) return reply(std::unexpected(types.error().message));
    std::lock_guard guard(lock_);
    // Registering an id again replaces its buttons, and types this call doesn't name stay.
    for (NotificationActionType& type : *types) action_types_[type.id] = std::move(type.actions);
    return reply(json(nullptr));
  }
  reply(unknown_command("notification", command));
}

core::Result<void> NotificationPlugin::on_click(std::function<void()> handler) {
  std::lock_guard guard(lock_);
  // A second registration fails and leaves the first handler in place.
  if (click_handler_) return core::fail("a click handler is already registered");
  click_handler_ = std::move(handler);
  return {};
}

void NotificationPlugin::notify(std::string_view command, const Payload& args, Reply reply) {
  auto options = core::json::arg<NotificationOptions>(command, "options", args);
  if (!options) return reply(std::unexpected(options.error().message));
  std::vector<NotificationAction> buttons;
  if (options->action_type_id) {
    std::lock_guard guard(lock_);
    // An id nobody registered is no error: the notification is shown without buttons. The list is
    // copied, so a later registration can't change it under the port.
    if (auto type = action_types_.find(*options->action_type_id); type != action_types_.end())
      buttons = type->second;
  }
  // The click callback holds its own copy of the options because a click can come after this call
  // has returned.
  port_.show(
      *options, std::move(buttons),
      [this, shown = *options](std::string action_id) { clicked(shown, action_id); },
      [reply](core::Result<void> done) {
        reply(done ? Outcome(json(nullptr)) : std::unexpected(done.error().message));
      });
}

void NotificationPlugin::clicked(const NotificationOptions& options, std::string_view action_id) {
  // Both values are already JSON text, so they go in unquoted: a click on the body gives
  // {"actionId":"tap","notification":{…}}.
  events_.emit("notification://action",
               fmt::format(R"({{"actionId":{},"notification":{}}})", json(std::string(action_id)),
                           core::json::to_text(options)));
  std::function<void()> handler;
  {
    std::lock_guard guard(lock_);
    // Copied out and run after the lock is released, so a handler that calls on_click doesn't
    // deadlock.
    handler = click_handler_;
  }
  if (handler) handler();
}

}  // namespace shell::plugins
