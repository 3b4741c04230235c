// What the browser brings back to the loopback listener at the end of a
// Google sign-in: the request it sends, read for its code and state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvaro::auth {

inline constexpr std::string_view kCallbackPath = "/oauth/callback";

struct OAuthCallback {
  std::string code;   // percent-decoded
  std::string state;  // percent-decoded; empty when none came
};

// `request` is the request's text as read (core::replace_invalid_utf8).

// Whether the request line is a GET of kCallbackPath (any query); only such
// a request ends the sign-in's wait.
bool is_callback_request(std::string_view request);

struct CallbackQuery {
  std::optional<std::string> code;  // percent-decoded
  std::string state;                // percent-decoded; empty when none came
};

// The code and state of the request line's query: none unless the line is a
// GET whose target holds a query, or when any value decodes to bytes that are
// not UTF-8. Names are compared exactly; a later code or state replaces an
// earlier one; "+" stays "+".
std::optional<CallbackQuery> read_callback_query(std::string_view request);

// The same when the query holds a "code" parameter, else none.
std::optional<OAuthCallback> parse_callback_request(std::string_view request);

}  // namespace solvaro::auth
