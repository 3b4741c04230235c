// Command arguments: each parameter is looked up in the page's argument object
// under its camelCase key and converted by the record engine from the parsed
// value, so causes carry no position. Every failure reads
// "invalid args `{key}` for command `{command}`: {cause}" and ends the command
// before its body runs. Shared by the application's commands and by plugins
// outside it, so every command of the program words its failures alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"

namespace core::json {

// What the bridge hands over: the parsed JSON payload in the payload form, or
// raw bytes (possible on the bridge, never sent by our page).
struct RawBytes {
  std::vector<std::uint8_t> bytes;
};
using Payload = std::variant<Value, RawBytes>;

// "file_ids" → "fileIds", "within_m" → "withinM": each underscore goes and the
// letter after it is upper-cased.
std::string camel_case(std::string_view snake);

Error arg_failure(std::string_view command, std::string_view key, std::string_view cause);

// The member under `key`, or nullptr when the payload (not an object, or
// without it) has none; the bytes-payload failure for raw bytes.
Result<const Value*> arg_member(std::string_view command, std::string_view key,
                                                  const Payload& payload);

template <class T>
inline constexpr bool kIsOptionalArg = false;
template <class T>
inline constexpr bool kIsOptionalArg<std::optional<T>> = true;

// A required argument, or with T = std::optional<U> an optional one (absent or
// null give none).
template <class T>
Result<T> arg(std::string_view command, std::string_view key, const Payload& payload) {
  if constexpr (!kIsOptionalArg<T>) {
    if (key.empty()) {
      return std::unexpected(arg_failure(
          command, key,
          "command " + std::string(command) + " has an argument with no name with a non-optional value"));
    }
  }
  const Value* member = TRY(arg_member(command, key, payload));
  if (member == nullptr) {
    if constexpr (kIsOptionalArg<T>) {
      return T();
    } else {
      return std::unexpected(arg_failure(
          command, key, "command " + std::string(command) + " missing required key " + std::string(key)));
    }
  }
  auto value = from_value<T>(*member);
  if (!value) return std::unexpected(arg_failure(command, key, value.error().message));
  return value;
}

}  // namespace core::json
