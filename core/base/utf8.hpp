// UTF-8 decoding by the strict rules: no overlong forms, no surrogates,
// nothing above U+10FFFF.
#pragma once

#include <optional>
#include <string_view>

namespace core {

// Decodes the code point at `i` and moves `i` past it; on a malformed
// sequence returns none and moves `i` past the first byte only.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i);

bool is_valid_utf8(std::string_view text);

}  // namespace core
