// Strict Base64: the standard alphabet with canonical padding, and the
// URL-safe alphabet without padding. Decoding refuses anything another
// encoder would not have produced, with the decoder's own fault texts.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace core {

struct Base64Form {
  char symbol_62;
  char symbol_63;
  bool padded;
};

inline constexpr Base64Form kBase64Standard{'+', '/', true};
inline constexpr Base64Form kBase64UrlNoPad{'-', '_', false};

std::string base64_encode(std::span<const std::uint8_t> bytes, Base64Form form);

// Writes the text onto the end of `out`, so a large payload is encoded
// straight into the document that carries it.
void base64_append(std::string& out, std::span<const std::uint8_t> bytes, Base64Form form);

// The length of the text of `size` bytes.
constexpr std::size_t base64_length(std::size_t size, Base64Form form) {
  return form.padded ? (size + 2) / 3 * 4 : size / 3 * 4 + (size % 3 == 0 ? 0 : size % 3 + 1);
}

inline std::string base64_encode(std::string_view text, Base64Form form) {
  return base64_encode(
      std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), form);
}

// Fails with "Invalid symbol {byte}, offset {i}.", "Invalid input length: {n}",
// "Invalid last symbol {byte}, offset {i}." or "Invalid padding".
Result<std::vector<std::uint8_t>> base64_decode(std::string_view text, Base64Form form);

}  // namespace core
