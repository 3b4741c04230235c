#include "core/base/utf8.hpp"

#include <unicode/ucasemap.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <expected>
#include <memory>

namespace core {

namespace {

// The width of the well-formed sequence at `i`, or where it goes wrong: the
// one table of lead bytes and second-byte ranges every check here reads.
std::expected<std::size_t, Utf8Fault> sequence_at(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t width = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong forms,
  if (lead >= 0xC2 && lead <= 0xDF) {     // no surrogates, nothing above U+10FFFF
    width = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    width = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    width = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::unexpected(Utf8Fault{i, 1});
  }
  for (std::size_t k = 1; k < width; ++k) {
    if (i + k >= text.size()) return std::unexpected(Utf8Fault{i, std::nullopt});
    const unsigned char b = byte(i + k);
    const bool ok = k == 1 ? (b >= low && b <= high) : (b & 0xC0) == 0x80;
    if (!ok) return std::unexpected(Utf8Fault{i, k});
  }
  return width;
}

}  // namespace

std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
  const auto width = sequence_at(text, i);
  if (!width) {
    ++i;
    return std::nullopt;
  }
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(text[i]) & kLeadBits[*width];
  for (std::size_t k = 1; k < *width; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += *width;
  return c;
}

std::optional<Utf8Fault> first_utf8_fault(std::string_view text) {
  // Stored texts are mostly ASCII: whole words without a high bit are skipped.
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (std::uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
    std::memcpy(&word, text.data() + i, sizeof word);
    if (word & kHighBits) break;
  }
  while (i < text.size()) {
    const auto width = sequence_at(text, i);
    if (!width) return width.error();
    i += *width;
  }
  return std::nullopt;
}

bool is_valid_utf8(std::string_view text) {
  return !first_utf8_fault(text);
}

std::optional<std::string> utf8_fault_text(std::string_view text) {
  const auto fault = first_utf8_fault(text);
  if (!fault) return std::nullopt;
  if (!fault->length) return "incomplete utf-8 byte sequence from index " + std::to_string(fault->index);
  return "invalid utf-8 sequence of " + std::to_string(*fault->length) + " bytes from index " +
         std::to_string(fault->index);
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

std::string replace_invalid_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (const auto fault = first_utf8_fault(text)) {
    out += text.substr(0, fault->index);
    out += "\xEF\xBF\xBD";
    text.remove_prefix(fault->index + fault->length.value_or(text.size() - fault->index));
  }
  out += text;
  return out;
}

bool starts_with_white_space(std::string_view text) {
  return white_space_prefix(text) > 0;
}

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = white_space_prefix(text)) text.remove_prefix(n);
  while (const std::size_t n = white_space_suffix(text)) text.remove_suffix(n);
  return text;
}

std::string lower_case(std::string_view text) {
  // ASCII needs no tables: the common case of ids and addresses stays cheap.
  if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  // The root locale: no language's special rules (Turkish, Lithuanian).
  struct Close {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
  };
  UErrorCode status = U_ZERO_ERROR;
  thread_local const std::unique_ptr<UCaseMap, Close> map(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
  std::string out(text.size() + 8, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()),
                                                text.data(), static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::string(text);
}

}  // namespace core
