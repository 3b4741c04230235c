/*
 * Decodes UTF-8 one character at a time to validate and trim text. The work rests on decode, which
 * reports length 0 for bytes that form no character: is_utf8 fails there, while the white-space
 * checks leave such bytes in place. Trimming advances from the front with decode and steps back
 * from the end with white_space_suffix, and the result is a view into the caller's bytes.
 */
#include "solvaro/login_item/utf8_text.hpp"

#include <cstdint>

namespace solvaro::login_item {
namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;  // 0 when the bytes at the start are not UTF-8
};

// The text must not be empty, since the lead byte is read before any size check; the callers here
// see to that.
Decoded decode(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};

  std::size_t length;
  char32_t cp, min;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() < length) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below the 0x80 that
  // two bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, length};
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the White_Space character that ends the text, or 0.
std::size_t white_space_suffix(std::string_view text) {
  // A UTF-8 character is at most 4 bytes: try each start that could end here.
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    // For a text ending in C2 A0, length 1 fails because A0 cannot lead a character; length 2
    // decodes U+00A0, so 2 is returned.
    const Decoded d = decode(text.substr(text.size() - length));
    if (d.length == length) return is_white_space(d.code_point) ? length : 0;
  }
  return 0;
}

}  // namespace

bool is_utf8(std::string_view text) {
  while (!text.empty()) {
    const Decoded d = decode(text);
    if (d.length == 0) return false;
    text.remove_prefix(d.length);
  }
  return true;
}

bool starts_with_white_space(std::string_view text) {
  if (text.empty()) return false;
  const Decoded d = decode(text);
  return d.length > 0 && is_white_space(d.code_point);
}

std::string_view trim_white_space(std::string_view text) {
  while (starts_with_white_space(text)) text.remove_prefix(decode(text).length);
  while (const std::size_t n = white_space_suffix(text)) text.remove_suffix(n);
  return text;
}

}  // namespace solvaro::login_item
