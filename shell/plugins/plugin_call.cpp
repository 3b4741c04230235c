/*
 * Shared steps of the page plugins' calls: arguments come in as JSON text, and results go out as
 * text or an error message.
 */
#include "shell/plugins/plugin_call.hpp"

#include <fmt/format.h>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace shell::plugins {

core::Result<core::json::Payload> read_payload(std::string_view args_json) {
  // Starts out as a successful, default Value, which is what empty text returns without reaching
  // the parser.
  core::Result<core::json::Payload> payload(std::in_place, std::in_place_type<core::json::Value>);
  if (!args_json.empty()) std::get<core::json::Value>(*payload) = TRY(core::json::parse_payload(args_json));
  return payload;
}

Outcome answer(core::Result<std::string> json_text) {
  if (!json_text) return std::unexpected(std::move(json_text.error().message));
  return std::move(*json_text);
}

std::string json(const core::json::Value& value) {
  return core::json::to_text(value);
}

Outcome unknown_command(std::string_view plugin, std::string_view command) {
  return std::unexpected(fmt::format("Command plugin:{}|{} not found", plugin, command));
}

core::Result<acl::CallScopes> call_scopes(std::string_view plugin, std::string_view command) {
  // The window and origin are fixed, so every caller gets the scopes of the app's own page in
  // "main".
  return acl::authorize(fmt::format("plugin:{}|{}", plugin, command), "main", acl::Origin::App);
}

}  // namespace shell::plugins
