/*
 * Turns bytes into Base64 text and back, with the last two symbols and the padding rule taken from
 * the form passed in. Encoding sizes the output first, then writes three bytes as four symbols
 * through a pointer. Decoding makes two passes: the first checks and counts the symbols, the
 * second gathers their bits into bytes.
 */
#include "core/base/base64.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

namespace core {
namespace {

constexpr char kPad = '=';
constexpr std::uint8_t kNotASymbol = 0xFF;

char symbol_of(unsigned value, Base64Form form) {
  constexpr std::string_view first62 =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  if (value < 62) return first62[value];
  return value == 62 ? form.symbol_62 : form.symbol_63;
}

std::uint8_t value_of(unsigned char symbol, Base64Form form) {
  if (symbol >= 'A' && symbol <= 'Z') return symbol - 'A';
  if (symbol >= 'a' && symbol <= 'z') return symbol - 'a' + 26;
  if (symbol >= '0' && symbol <= '9') return symbol - '0' + 52;
  if (symbol == static_cast<unsigned char>(form.symbol_62)) return 62;
  if (symbol == static_cast<unsigned char>(form.symbol_63)) return 63;
  return kNotASymbol;
}

std::unexpected<Error> invalid_symbol(unsigned char symbol, std::size_t offset) {
  return fail(fmt::format("Invalid symbol {}, offset {}.", symbol, offset));
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes, Base64Form form) {
  std::string text;
  base64_append(text, bytes, form);
  return text;
}

void base64_append(std::string& out, std::span<const std::uint8_t> bytes, Base64Form form) {
  const std::size_t start = out.size();
  // The length must match exactly what the loop and the tail write through the pointer. Growing
  // may move the buffer, so `bytes` must not point into `out`.
  out.resize(start + base64_length(bytes.size(), form));
  char* o = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    *o++ = symbol_of(group >> 18 & 63, form);
    *o++ = symbol_of(group >> 12 & 63, form);
    *o++ = symbol_of(group >> 6 & 63, form);
    *o++ = symbol_of(group & 63, form);
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return;
  // Missing bytes count as zero. The single byte 0x4D gives the values 19 and 16, "TQ", followed
  // by two pads in a padded form.
  const unsigned group = bytes[i] << 16 | (left == 2 ? bytes[i + 1] << 8 : 0);
  *o++ = symbol_of(group >> 18 & 63, form);
  *o++ = symbol_of(group >> 12 & 63, form);
  if (left == 2) *o++ = symbol_of(group >> 6 & 63, form);
  if (form.padded) std::fill_n(o, 3 - left, kPad);
}

Result<std::vector<std::uint8_t>> base64_decode(std::string_view text, Base64Form form) {
  // Padding may only stand in the last two places of a group of four, and
  // nothing but padding may follow it.
  std::size_t symbols = 0, pads = 0, first_pad = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == kPad) {
      if (i % 4 < 2) return invalid_symbol(c, pads > 0 ? first_pad : i);
      if (pads++ == 0) first_pad = i;
    } else if (pads > 0) {
      // The fault named is the first pad, not the symbol after it: "TQ=A" reports offset 2.
      return invalid_symbol(kPad, first_pad);
    } else if (value_of(c, form) == kNotASymbol) {
      return invalid_symbol(c, i);
    } else {
      ++symbols;
    }
  }
  // One symbol beyond whole groups carries six bits, too few for a byte.
  if (symbols % 4 == 1) return fail(fmt::format("Invalid input length: {}", symbols));
  // Padded text must fill whole groups, so "TQ=" fails; the unpadded form accepts no pad at all.
  bool canonical = form.padded ? (symbols + pads) % 4 == 0 : pads == 0;
  if (!canonical) return fail("Invalid padding");

  std::vector<std::uint8_t> bytes;
  // The extra two cover the one or two bytes of a short last group.
  bytes.reserve(symbols / 4 * 3 + 2);
  unsigned bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    bits = bits << 6 | value_of(static_cast<unsigned char>(text[i]), form);
    held += 6;
    // At most one byte is ready per symbol, as `held` is at most 6 before the addition. For "TQ",
    // 19 << 6 | 16 is 1232 with 12 bits held: the top eight give 0x4D and the low four, all zero,
    // remain. "TR" would leave 1 and be refused below.
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<std::uint8_t>(bits >> held));
      bits &= (1u << held) - 1;
    }
  }
  // Bits left over in the last symbol must be zero, or two texts would
  // decode to the same bytes.
  if (bits != 0) {
    return fail(fmt::format("Invalid last symbol {}, offset {}.",
                            static_cast<unsigned char>(text[symbols - 1]), symbols - 1));
  }
  return bytes;
}

}  // namespace core
