// Results and errors: every fallible call returns Result<T>, whose error owns
// its message (database and HTTP failures carry their own text).
#pragma once

#include <expected>
#include <string>
#include <utility>

namespace core {

struct Error {
  std::string message;

  // "context: cause", the way lower layers add what they were doing.
  [[nodiscard]] Error context(std::string_view what) const {
    std::string joined(what);
    joined += ": ";
    joined += message;
    return Error{std::move(joined)};
  }
  friend bool operator==(const Error&, const Error&) = default;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected(Error{std::move(message)});
}

}  // namespace core

// Propagates a failed Result from the enclosing function, else yields its value.
#define TRY(expr)                                               \
  ({                                                            \
    auto&& try_result_ = (expr);                                \
    if (!try_result_) return std::unexpected(std::move(try_result_).error()); \
    *std::move(try_result_);                                    \
  })
