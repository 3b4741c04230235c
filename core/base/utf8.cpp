#include "core/base/utf8.hpp"

namespace core {

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, min = 0x10000;
  }
  if (length == 0 || i + length > text.size()) {
    ++i;
    return std::nullopt;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return std::nullopt;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return std::nullopt;
  }
  i += length;
  return c;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!decode_utf8(text, i)) return false;
  return true;
}

namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Length of the White_Space character that ends the text, or 0.
std::size_t white_space_suffix(std::string_view text) {
  // A UTF-8 character is at most 4 bytes: try each start that could end here.
  for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length) {
    std::size_t i = text.size() - length;
    const auto c = decode_utf8(text, i);
    if (c && i == text.size()) return is_white_space(*c) ? length : 0;
  }
  return 0;
}

// Length of the White_Space character that starts the text, or 0.
std::size_t white_space_prefix(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t i = 0;
  const auto c = decode_utf8(text, i);
  return c && is_white_space(*c) ? i : 0;
}

}  // namespace

bool starts_with_white_space(std::string_view text) {
  return white_space_prefix(text) > 0;
}

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = white_space_prefix(text)) text.remove_prefix(n);
  while (const std::size_t n = white_space_suffix(text)) text.remove_suffix(n);
  return text;
}

}  // namespace core
