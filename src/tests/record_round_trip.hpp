// Reads `text` as T and answers the record written back compactly, or
// "error: " and the reader's message: one string to compare in case tables.
#pragma once

#include <string>
#include <string_view>

#include "core/json/record.hpp"

namespace solvaro::testing {

template <class T>
std::string round_trip(std::string_view text) {
  auto read = core::json::from_text<T>(text);
  return read ? core::json::to_text(*read) : "error: " + read.error().message;
}

}  // namespace solvaro::testing
