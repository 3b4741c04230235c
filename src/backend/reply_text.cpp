/*
 * Turns the body of a failed reply into text a person can read, trying JSON first and plain text
 * second. Text taken from the body passes through core::net::capped_reply_text, while the fallback
 * is returned just as it was given.
 */
#include "solvaro/backend/reply_text.hpp"

#include <optional>

#include "core/base/utf8.hpp"
#include "core/json/reader.hpp"
#include "core/net/reply_text.hpp"

namespace solvaro::backend {
namespace {

// The trimmed text of a JSON string that is not only white space.
std::optional<std::string> text_candidate(const core::json::Value* value) {
  if (value == nullptr || !value->is_string()) return std::nullopt;
  std::string_view trimmed = core::trim_white_space(value->as_string());
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

}  // namespace

std::string error_text_from_body(std::string_view body, std::string_view fallback) {
  std::string_view trimmed = core::trim_white_space(body);
  if (auto parsed = core::json::parse(trimmed)) {
    // Valid JSON that is no object, such as a bare `503`, ends at the fallback and is not shown as
    // plain text.
    if (!parsed->is_object()) return std::string(fallback);
    const core::json::Value* error = parsed->find("error");
    const core::json::Value* nested =
        error != nullptr && error->is_object() ? error->find("message") : nullptr;
    // For {"error":{"message":"Full"}} there is no top-level message, so `nested` gives "Full". An
    // `error` object without a usable message is passed over, as it is no string.
    for (const core::json::Value* candidate : {parsed->find("message"), nested, error}) {
      if (auto text = text_candidate(candidate)) return core::net::capped_reply_text(*text);
    }
    return std::string(fallback);
  }
  if (!trimmed.empty() && trimmed.size() <= 300 && trimmed.front() != '<')
    return core::net::capped_reply_text(trimmed);
  return std::string(fallback);
}

}  // namespace solvaro::backend
