#include "core/net/reply_text.hpp"

#include "core/base/utf8.hpp"

namespace core::net {
namespace {

constexpr std::string_view kReplacement = "\uFFFD";

std::string readable(std::string_view bytes) {
  std::string text = replace_invalid_utf8(bytes);
  for (std::size_t nul = text.find('\0'); nul != std::string::npos; nul = text.find('\0', nul))
    text.replace(nul, 1, kReplacement);
  return text;
}

}  // namespace

std::string capped_reply_text(std::string_view body) {
  constexpr std::string_view kCut = "\u2026";
  if (body.size() <= kReplyTextLimit) {
    std::string whole = readable(body);
    if (whole.size() <= kReplyTextLimit) return whole;
  }
  // Replacing never shortens the text, so this is longer than the room left;
  // a sequence the slice cut in two falls in the part dropped below.
  std::string text = readable(body.substr(0, kReplyTextLimit));
  std::size_t end = kReplyTextLimit - kCut.size();
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;  // a character's middle
  text.resize(end);
  text += kCut;
  return text;
}

}  // namespace core::net
