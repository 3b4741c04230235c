// Inclusive range tests as every survey rule states them.
#pragma once

#include <optional>

namespace planfold {

// Inclusive; a float that is not a number is never in range.
template <class T>
constexpr bool in_range(T value, T lo, T hi) {
  return value >= lo && value <= hi;
}

// An absent value passes; a present one must be in range.
template <class T>
constexpr bool absent_or_in_range(const std::optional<T>& value, T lo, T hi) {
  return !value || in_range(*value, lo, hi);
}

}  // namespace planfold
