// The readable text of a failed reply, shared by every cloud caller.
#pragma once

#include <string>
#include <string_view>

namespace solvaro::backend {

// One readable sentence from a failed reply's body: a JSON "message",
// "error.message" or "error" text, else a short plain-text body (1 to 300
// bytes, not markup), else `fallback`. Always trimmed, and made readable as
// core::net::capped_reply_text makes every failure text.
std::string error_text_from_body(std::string_view body, std::string_view fallback);

}  // namespace solvaro::backend
