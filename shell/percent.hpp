// Percent-decoding of request paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// Decodes every "%XX"; none when an escape is malformed or decodes to NUL
// (a NUL would cut a path short in the C calls that follow).
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace shell
