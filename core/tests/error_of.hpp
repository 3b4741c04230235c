// The failure text of a result, or "succeeded": a test that reads an error
// through this fails one case on a surprise success instead of reading the
// error of a value, which ends the whole run under the sanitizers.
#pragma once

#include <expected>
#include <string>

namespace core::testing {

template <class T, class E>
std::string error_of(const std::expected<T, E>& result) {
  if (result) return "succeeded";
  if constexpr (requires { result.error().message; }) {
    return std::string(result.error().message);
  } else {
    return std::string(result.error());
  }
}

}  // namespace core::testing
