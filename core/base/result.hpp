// Results and errors: every fallible call returns Result<T>, whose error owns
// its message (database and HTTP failures carry their own text) and says what
// kind of failure it is, so callers branch on the kind and never on wording.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace core {

enum class ErrorKind : std::uint8_t {
  failed,           // a failure no caller tells apart from others
  invalid_input,    // the caller's input was refused as malformed
  not_found,        // the thing asked for does not exist
  refused,          // a rule or a service forbids it
  unauthenticated,  // no valid sign-in for it
  transport,        // the network exchange failed part-way
  unreachable,      // no connection: refused, unresolved
  tls_failed,       // the TLS handshake or the certificate check failed
  timed_out,        // a time limit ran out
  rate_limited,     // a service asked us to slow down
  internal,         // a fault of the program itself
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::failed;

  // "context: cause", the way lower layers add what they were doing; the
  // kind stays.
  [[nodiscard]] Error context(std::string_view what) const {
    std::string joined(what);
    joined += ": ";
    joined += message;
    return Error{std::move(joined), kind};
  }
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

inline std::unexpected<Error> fail(ErrorKind kind, std::string message) {
  return std::unexpected(Error{std::move(message), kind});
}

}  // namespace core

// Propagates a failed Result from the enclosing function, else yields its value.
#define TRY(expr)                                               \
  ({                                                            \
    auto&& try_result_ = (expr);                                \
    if (!try_result_) return std::unexpected(std::move(try_result_).error()); \
    *std::move(try_result_);                                    \
  })
