// HTTP status codes as the program writes them: the code, a space and the
// reason phrase of the IANA registry (RFC 9110 and its extensions), or
// "<unknown status code>" for a code the registry does not name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core::net {

// The registered phrase, or the empty text for an unregistered code.
std::string_view reason_phrase(std::uint16_t status);

// "200 OK", "404 Not Found", "599 <unknown status code>".
std::string status_text(std::uint16_t status);

}  // namespace core::net
