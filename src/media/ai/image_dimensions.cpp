/*
 * Reads an image's pixel size from its leading bytes without decoding it. The MIME type picks the
 * format, and the bytes must then bear it out, or the size is 0 by 0. Multi-byte numbers are
 * big-endian in both formats, so both readers share the same helpers, which leave bounds checks to
 * their callers.
 */
#include "solvaro/media/ai/image_dimensions.hpp"

#include <algorithm>
#include <array>

namespace solvaro::media::ai {
namespace {

std::uint32_t big_endian_16(std::span<const std::uint8_t> data, std::size_t at) {
  return (std::uint32_t{data[at]} << 8) | data[at + 1];
}

std::uint32_t big_endian_32(std::span<const std::uint8_t> data, std::size_t at) {
  return (big_endian_16(data, at) << 16) | big_endian_16(data, at + 2);
}

PixelSize png_dimensions(std::span<const std::uint8_t> data) {
  static constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};
  if (data.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), data.begin())) return {};
  return {big_endian_32(data, 16), big_endian_32(data, 20)};
}

}  // namespace

std::optional<PixelSize> jpeg_dimensions(std::span<const std::uint8_t> data) {
  // The minimum of 12 bytes also keeps the unsigned data.size() - 9 below from wrapping around.
  if (data.size() < 12 || data[0] != 0xFF || data[1] != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at < data.size() - 9) {
    if (data[at] != 0xFF) {
      ++at;
    } else if (data[at + 1] == 0xC0 || data[at + 1] == 0xC2) {
      // After the marker come two length bytes and one precision byte, then height before width.
      return PixelSize{.width = big_endian_16(data, at + 7), .height = big_endian_16(data, at + 5)};
    } else if (at + 3 >= data.size()) {
      return std::nullopt;
    } else {
      // The length counts its own two bytes but not the marker: FF E0 00 10 at 2 leads to 2 + 16 +
      // 2 = 20.
      at += big_endian_16(data, at + 2) + 2;
    }
  }
  return std::nullopt;
}

PixelSize stored_image_dimensions(std::string_view mime_type, std::span<const std::uint8_t> data) {
  if (mime_type.find("png") != std::string_view::npos) return png_dimensions(data);
  if (mime_type.find("jpeg") != std::string_view::npos || mime_type.find("jpg") != std::string_view::npos) {
    return jpeg_dimensions(data).value_or(PixelSize{});
  }
  return {};
}

}  // namespace solvaro::media::ai
