// A reply body as it may stand in an error message. A failed reply can be as
// large as the body limit allows (tens of MiB) and hold any bytes; a message
// that carries it stays short and valid UTF-8 without NUL, which the page's
// bridge and the logs carry as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core::net {

// Room for a service's whole JSON error (a code, a message and a few details)
// while a message stays readable in one toast and one log line.
inline constexpr std::size_t kReplyTextLimit = 1024;

// The one maker of failure texts from foreign bytes: the body with each
// malformed UTF-8 sequence and each NUL replaced by U+FFFD; when that is
// longer than kReplyTextLimit bytes, its first whole characters followed by
// "…", kReplyTextLimit bytes at most. Reads no further than the limit.
std::string capped_reply_text(std::string_view body);

}  // namespace core::net
