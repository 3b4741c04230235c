// The wording shared by every reader's messages: how a value that was found is
// named ("null", "boolean `true`", "integer `5`", "floating point `2.0`",
// "string \"abc\"", "sequence", "map") and the message templates built on it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace core::json {

std::string unexpected_phrase(const Value& found);
// Readers of tagged variants name null "unit value"; everything else is the same.
std::string unexpected_phrase_unit(const Value& found);
std::string integer_phrase(std::int64_t n);
std::string integer_phrase(std::uint64_t n);
std::string float_phrase(double d);
// "string " and the text quoted as a debug form: \" \\ \n \r \t \0 escaped,
// other control, unprintable or combining characters as \u{hex}.
std::string string_phrase(std::string_view text);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`"; an empty list gives "".
std::string word_list(std::span<const std::string_view> words);

// "3 elements in sequence", "1 element in map": what a reader of a fixed
// number of elements expected.
std::string elements_expectation(std::size_t count, std::string_view container);

std::string invalid_type(std::string_view found,
                         std::string_view expected);  // "invalid type: {}, expected {}"
std::string invalid_value(std::string_view found,
                          std::string_view expected);  // "invalid value: {}, expected {}"
std::string invalid_length(std::size_t length,
                           std::string_view expected);  // "invalid length {}, expected {}"
std::string missing_field(std::string_view name);       // "missing field `{}`"
std::string duplicate_field(std::string_view name);     // "duplicate field `{}`"
// "unknown variant `{}`, expected {}", or ", there are no variants" for an empty list.
std::string unknown_variant(std::string_view word, std::span<const std::string_view> words);

}  // namespace core::json
