/*
 * Turns the page's dialog commands into requests to a port and sends the outcome through `reply`.
 * `invoke` reads the arguments, then builds a message request itself or leaves "open" and "save"
 * to `pick`. The word tables and records at the top define how the request types are spelled in
 * JSON. Picked paths pass the guard before the page is told of them.
 */
#include "shell/plugins/dialog.hpp"

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/json/words.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {

// The pointer parameter is unnamed because only its type matters: it selects the overload for the
// enum.
constexpr auto json_words(const MessageKind*) {
  return core::json::word_table<MessageKind>(
      {{MessageKind::info, "info"}, {MessageKind::warning, "warning"}, {MessageKind::error, "error"}});
}

constexpr auto json_words(const MessageButtons*) {
  return core::json::word_table<MessageButtons>({{MessageButtons::ok, "Ok"},
                                                 {MessageButtons::ok_cancel, "OkCancel"},
                                                 {MessageButtons::yes_no, "YesNo"}});
}

constexpr auto json_record(const FileFilter*) {
  using core::json::field;
  return core::json::record<FileFilter>("DialogFilter", field("name", &FileFilter::name),
                                        field("extensions", &FileFilter::extensions));
}

// `action` is not a field here: `pick` sets it from the command, so the page's options do not
// choose it.
constexpr auto json_record(const FileRequest*) {
  using core::json::field;
  using R = FileRequest;
  return core::json::record<R>(
      "DialogOptions", field("title", &R::title), field("multiple", &R::multiple).defaulted(),
      field("directory", &R::directory).defaulted(), field("filters", &R::filters).defaulted(),
      field("defaultPath", &R::default_path));
}

namespace {

using core::json::arg;

// Stops at the first argument that cannot be read and returns its error. When no kind or buttons
// are given, the request gets info and a single Ok.
core::Result<MessageRequest> message_request(std::string_view command, const core::json::Payload& args) {
  MessageRequest request;
  request.message = TRY(arg<std::string>(command, "message", args));
  request.title = TRY(arg<std::optional<std::string>>(command, "title", args));
  request.kind = TRY(arg<std::optional<MessageKind>>(command, "kind", args)).value_or(MessageKind::info);
  request.buttons =
      TRY(arg<std::optional<MessageButtons>>(command, "buttons", args)).value_or(MessageButtons::ok);
  return request;
}

}  // namespace

void DialogPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  if (command == "message") {
    auto request = message_request(command, *args);
    if (!request) return reply(std::unexpected(request.error().message));
    // `reply` is captured by value, so the callback does not depend on this call's frame.
    return port_.message(std::move(*request), [reply](bool accepted) { reply(json(accepted)); });
  }
  if (command == "open") return pick(command, *args, FileAction::open, std::move(reply));
  if (command == "save") return pick(command, *args, FileAction::save, std::move(reply));
  reply(unknown_command("dialog", command));
}

void DialogPlugin::pick(std::string_view command, const core::json::Payload& args, FileAction action,
                        Reply reply) {
  auto options = arg<std::optional<FileRequest>>(command, "options", args);
  if (!options) return reply(std::unexpected(options.error().message));
  FileRequest request = std::move(*options).value_or(FileRequest{});
  request.action = action;
  // A save names one file, so both flags are cleared whatever the page sent. This has to come
  // before `many` is read, or a save could answer with an array.
  if (action == FileAction::save) request.multiple = request.directory = false;
  // Copied out now because `request` is moved into the port call, while the callback still needs
  // to know which shape to answer in.
  const bool many = request.multiple;
  // The callback uses `guard_` through `this`, so the plugin must live until it has run.
  port_.pick(std::move(request), [this, many, reply](std::vector<std::filesystem::path> picked) {
    core::json::Array paths;
    // One refused path answers the whole pick with its error, and none of the paths is sent.
    for (const std::filesystem::path& path : picked) {
      if (auto allowed = guard_.allow_picked(path); !allowed)
        return reply(std::unexpected(allowed.error().message));
      paths.emplace_back(path.string());
    }
    // Nothing picked answers null, even for a multiple pick. The test also keeps `front` below
    // from being called on an empty array.
    if (paths.empty()) return reply(json(nullptr));
    // The shape follows the request, not the number picked: one file gives an array of one when
    // `multiple` was set, else a bare string.
    reply(json(many ? core::json::Value(std::move(paths)) : std::move(paths.front())));
  });
}

}  // namespace shell::plugins
