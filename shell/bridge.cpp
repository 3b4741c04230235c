/*
 * Takes each call from the page through a fixed series of checks and on to the handler that
 * answers it. `dispatch` wraps the reply so that one answer counts and turns exceptions into
 * answers; `route` applies the shutdown, source and size checks, then picks the command table or a
 * plugin by the command's name. The plugin map and the gate carry no lock, so they must be filled
 * before calls arrive, while the closed flag is atomic and may be set at any time.
 */
#include "shell/bridge.hpp"

#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "core/json/command_args.hpp"
#include "shell/context.hpp"

namespace shell {
namespace {

constexpr std::string_view kPluginPrefix = "plugin:";

// Makes a reply answer at most once, whichever thread gets there first.
Reply once(Reply reply) {
  // Copying a `Reply` copies the lambda but shares this flag through the pointer, so copies held
  // by different handlers or threads still count as one answer.
  auto flag = std::make_shared<std::once_flag>();
  return [flag, reply = std::move(reply)](Outcome outcome) {
    std::call_once(*flag, [&] { reply(std::move(outcome)); });
  };
}

}  // namespace

void CommandHandler::invoke_with_body(std::string_view command, std::string, std::string, Reply reply) {
  reply(std::unexpected(fmt::format("Command {} refused: it takes no body", command)));
}

void CommandHandler::invoke_for_bytes(std::string_view command, std::string, Reply reply) {
  reply(std::unexpected(answer_form_refusal(command, AnswerForm::bytes)));
}

std::string answer_form_refusal(std::string_view command, AnswerForm answer) {
  return answer == AnswerForm::bytes ? fmt::format("Command {} refused: it answers in JSON, not bytes", command)
                                     : fmt::format("Command {} refused: its answer is raw bytes", command);
}

bool same_origin(std::string_view uri, std::string_view origin) {
  if (!uri.starts_with(origin)) return false;
  auto rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

Bridge::Bridge(CommandHandler& commands, std::string app_origin)
    : commands_(commands), app_origin_(std::move(app_origin)) {}

void Bridge::add_plugin(std::string name, CommandHandler& plugin) {
  // Registering a name again, in either overload, replaces the earlier entry. The map holds a bare
  // pointer, so the plugin must outlive the bridge's use of it.
  plugins_.insert_or_assign(std::move(name), &plugin);
}

void Bridge::add_plugin(std::string name, WebViewPlugin& plugin) {
  plugins_.insert_or_assign(std::move(name), &plugin);
}

void Bridge::set_plugin_gate(PluginGate gate) {
  gate_ = std::move(gate);
}

void Bridge::shut_down() {
  closed_ = true;
}

void Bridge::page_left() {
  for (auto& [name, plugin] : plugins_) {
    // `WebViewPlugin` has no `page_left` hook, so entries of that kind are skipped.
    if (auto* handler = std::get_if<CommandHandler*>(&plugin)) (*handler)->page_left();
  }
}

bool Bridge::source_allowed(const CallSource& source) const {
  return source.from_top_frame && source.window_label == kMainWindow.label &&
         same_origin(source.page_uri, app_origin_);
}

void Bridge::dispatch(const CallSource& source, Call call, Reply reply) {
  reply = once(std::move(reply));
  // Nothing may unwind into the web view's C code, which called us: a
  // failure anywhere below answers the call instead (unless it was answered).
  const std::string command = call.command;
  try {
    // `call` is moved away here, which is why the command name was copied for the messages below.
    // If a handler answers and then throws, the shared flag drops the second answer.
    route(source, std::move(call), reply);
  } catch (const std::exception& e) {
    reply(std::unexpected(fmt::format("Command {} failed: {}", command, e.what())));
  } catch (...) {
    reply(std::unexpected(fmt::format("Command {} failed", command)));
  }
}

void Bridge::route(const CallSource& source, Call call, const Reply& reply) {
  if (closed_) return reply(std::unexpected("The application is shutting down"));
  if (!source_allowed(source)) {
    return reply(std::unexpected(
        fmt::format("Command {} refused: calls are accepted only from the app's own page", call.command)));
  }
  if (call.args_json.size() > kMaxArgsBytes) {
    return reply(std::unexpected(fmt::format("Command {} refused: arguments too large", call.command)));
  }
  if (call.body && call.body->size() > kMaxBodyBytes) {
    return reply(std::unexpected(fmt::format("Command {} refused: body too large", call.command)));
  }

  // A view into `call.command`, which is never moved from below, so it and the pieces cut from it
  // stay valid until `route` returns. A handler that finishes later needs its own copy.
  std::string_view name = call.command;
  const auto run = [&](CommandHandler& handler, std::string_view command) {
    // No handler method both takes a body and answers in bytes, so a call asking for both is
    // refused before either is tried.
    if (call.answer == AnswerForm::bytes) {
      if (call.body) return reply(std::unexpected(fmt::format("Command {} refused: it takes no body", name)));
      return handler.invoke_for_bytes(command, std::move(call.args_json), reply);
    }
    if (call.body) return handler.invoke_with_body(command, std::move(call.args_json), std::move(*call.body), reply);
    handler.invoke(command, std::move(call.args_json), reply);
  };
  if (!name.starts_with(kPluginPrefix)) return run(commands_, name);

  auto address = name.substr(kPluginPrefix.size());
  // "plugin:store|get|x" splits at the first bar into plugin "store" and command "get|x"; without
  // a bar the whole name is reported as not found.
  auto bar = address.find('|');
  if (bar == std::string_view::npos) return reply(std::unexpected(core::json::command_not_found(name)));
  auto plugin_name = address.substr(0, bar);
  auto command = address.substr(bar + 1);
  // The permission tables come first: a command they do not grant is refused
  // in their words, whether or not this build has the plugin.
  if (gate_) {
    if (auto allowed = gate_(plugin_name, command, source.window_label); !allowed) {
      return reply(std::unexpected(allowed.error().message));
    }
  }
  auto plugin = plugins_.find(plugin_name);
  if (plugin == plugins_.end())
    return reply(std::unexpected(fmt::format("plugin {} not found", plugin_name)));
  if (auto* handler = std::get_if<CommandHandler*>(&plugin->second)) return run(**handler, command);
  if (source.view == nullptr)
    return reply(std::unexpected(fmt::format("Command {} refused: it needs the calling web view", name)));
  // Web-view plugins have a single `invoke` without body or byte variants, so both forms are
  // refused here instead of by the default methods of `CommandHandler`.
  if (call.body) return reply(std::unexpected(fmt::format("Command {} refused: it takes no body", name)));
  if (call.answer == AnswerForm::bytes) return reply(std::unexpected(answer_form_refusal(name, call.answer)));
  std::get<WebViewPlugin*>(plugin->second)->invoke(*source.view, command, std::move(call.args_json), reply);
}

}  // namespace shell
