// The little UTF-8 the run entry needs: validity, and trimming by the Unicode
// White_Space property.
#pragma once

#include <string_view>

namespace solvaro::login_item {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
[[nodiscard]] bool is_utf8(std::string_view text);

// Whether the text begins with a White_Space character.
[[nodiscard]] bool starts_with_white_space(std::string_view text);

// The text without White_Space characters at either end. Bytes that are not
// UTF-8 count as other characters.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

}  // namespace solvaro::login_item
