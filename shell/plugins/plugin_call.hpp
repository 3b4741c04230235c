// What every page plugin does around its commands: read the argument text
// once, answer with compact JSON or the failure's message, fetch the scopes
// the permission tables grant the call, and word an unknown command alike.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/command_args.hpp"
#include "core/json/value.hpp"
#include "shell/acl/permission_tables.hpp"
#include "shell/bridge.hpp"

namespace shell::plugins {

// The argument object of a call; no text reads as no arguments.
[[nodiscard]] core::Result<core::json::Payload> read_payload(std::string_view args_json);

// The reply to a finished command, from its JSON text.
[[nodiscard]] Outcome answer(core::Result<std::string> json_text);

// A value's compact JSON text.
[[nodiscard]] std::string json(const core::json::Value& value);

// "Command plugin:<plugin>|<command> not found".
[[nodiscard]] Outcome unknown_command(std::string_view plugin, std::string_view command);

// The scopes the permission tables give "plugin:<plugin>|<command>" in the
// window "main"; the bridge has already let the call through, so this only
// fails for a call that bypassed the gate.
[[nodiscard]] core::Result<acl::CallScopes> call_scopes(std::string_view plugin, std::string_view command);

// A plugin whose commands each answer at once: a table from command name to
// member function, run with the call's arguments, answering JSON text or,
// for the commands that answer in bytes, the raw bytes. A call that asks for
// the other form is refused before anything runs.
template <class Plugin>
struct Route {
  std::string_view command;
  core::Result<std::string> (Plugin::*run)(std::string_view command, const core::json::Payload& args);
  AnswerForm answer = AnswerForm::json;
};

template <class Plugin, std::size_t N>
void route(Plugin& plugin, std::string_view plugin_name, const Route<Plugin> (&routes)[N],
           std::string_view command, std::string_view args_json, const Reply& reply,
           AnswerForm wanted = AnswerForm::json) {
  for (const Route<Plugin>& r : routes) {
    if (r.command != command) continue;
    if (r.answer != wanted) return reply(std::unexpected(answer_form_refusal(command, wanted)));
    auto args = read_payload(args_json);
    if (!args) return reply(std::unexpected(args.error().message));
    return reply(answer((plugin.*r.run)(command, *args)));
  }
  reply(unknown_command(plugin_name, command));
}

}  // namespace shell::plugins
