/*
 * Escapes in one pass, so the ampersands it writes are not escaped again; running it twice on a
 * text would do that.
 */
#include "shell/notice_markup.hpp"

namespace shell {

std::string notice_body_markup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace shell
