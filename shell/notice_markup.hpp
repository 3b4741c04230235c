// Plain text for a desktop notification's body. A notification service that
// lists "body-markup" among its capabilities reads the body as a small markup
// (<b>, <i>, <u>, <a>, <img> and entities): a text with "<" or "&" in it, a
// lead's name from a web enquiry say, would lose words or gain a link. One
// that does not shows the body as it is, so it gets the text unchanged. The
// summary is plain text everywhere.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// `text` with "&", "<" and ">" written as entities, so it shows as written.
[[nodiscard]] std::string notice_body_markup(std::string_view text);

}  // namespace shell
