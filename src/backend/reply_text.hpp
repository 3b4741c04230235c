// The readable text of a failed reply, shared by every cloud caller.
#pragma once

#include <string>
#include <string_view>

namespace solvaro::backend {

// One readable sentence from a failed reply's body: a JSON "message",
// "error.message" or "error" text (capped as core::net::capped_reply_text
// caps it), else a short plain-text body (1 to 300 bytes, not markup), else
// `fallback`. Always trimmed.
std::string error_text_from_body(std::string_view body, std::string_view fallback);

}  // namespace solvaro::backend
