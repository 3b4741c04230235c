/*
 * Words an element count for messages; only exactly one takes the singular, so zero reads "0
 * elements in sequence".
 */
#include "core/json/content.hpp"

#include <fmt/format.h>

namespace core::json {

std::string elements_in_sequence(std::size_t count) {
  return count == 1 ? std::string("1 element in sequence") : fmt::format("{} elements in sequence", count);
}

}  // namespace core::json
