// UTF-8 decoding by the strict rules: no overlong forms, no surrogates,
// nothing above U+10FFFF; trimming by the Unicode White_Space property.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Decodes the code point at `i` and moves `i` past it; on a malformed
// sequence returns none and moves `i` past the first byte only.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i);

// Where a text stops being UTF-8: the index of the first malformed sequence
// and how many of its bytes come before the one that breaks it (1 for a bad
// lead byte); no length when the text ends inside the sequence.
struct Utf8Fault {
  std::size_t index = 0;
  std::optional<std::size_t> length;
  friend bool operator==(const Utf8Fault&, const Utf8Fault&) = default;
};

std::optional<Utf8Fault> first_utf8_fault(std::string_view text);

bool is_valid_utf8(std::string_view text);

// The first fault worded as readers of stored text have always shown it:
// "invalid utf-8 sequence of N bytes from index I" (N counting the bytes of
// the longest valid prefix of the sequence), or "incomplete utf-8 byte
// sequence from index I" when the text ends inside one; none for UTF-8.
std::optional<std::string> utf8_fault_text(std::string_view text);

// The text with each malformed sequence (its maximal well-begun part, or one
// bad byte) replaced by U+FFFD, as a reader of foreign bytes shows them.
std::string replace_invalid_utf8(std::string_view text);

// Whether the text begins with a character of the Unicode White_Space property.
bool starts_with_white_space(std::string_view text);

// The text without White_Space characters at either end (the trim users
// expect of names). Bytes that are not UTF-8 count as other characters.
std::string_view trim_white_space(std::string_view text);

// The text in lower case by the full Unicode mapping of whole texts, final
// sigma included, the same in every locale ("ΟΔΟΣ" -> "οδος", "İ" -> "i̇").
// Bytes that are not UTF-8 are kept as they are.
std::string lower_case(std::string_view text);

}  // namespace core
