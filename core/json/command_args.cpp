/*
 * Builds the argument keys and failure texts of commands and looks an argument up in the payload.
 */
#include "core/json/command_args.hpp"

#include <fmt/format.h>

#include <cctype>

namespace core::json {

std::string camel_case(std::string_view snake) {
  std::string key;
  key.reserve(snake.size());
  bool upper = false;
  for (char c : snake) {
    if (c == '_') {
      upper = true;
      // The flag outlasts repeated underscores and a trailing one just disappears: "a__b_" becomes
      // "aB".
      continue;
    }
    key += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return key;
}

Error arg_failure(std::string_view command, std::string_view key, std::string_view cause) {
  return Error{fmt::format("invalid args `{}` for command `{}`: {}", key, command, cause)};
}

Result<const Value*> arg_member(std::string_view command, std::string_view key,
                                                  const Payload& payload) {
  // Raw bytes must be turned away first, since std::get<Value> below would throw on them.
  if (std::holds_alternative<RawBytes>(payload)) {
    return std::unexpected(arg_failure(
        command, key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command,
                    key)));
  }
  return std::get<Value>(payload).find(key);
}

}  // namespace core::json
