// The program's one image codec: recognises JPEG, PNG, WebP and AVIF by their
// content, reads the size from the header alone, decodes to 8-bit RGB or
// RGBA, and encodes JPEG and lossless WebP. Pure: bytes in, bytes out.
//
// Every decode is checked against a size limit before any pixel memory is
// taken, so a small file declaring a huge picture is refused, and only
// pictures that 8 bits a channel hold exactly (no 16-bit PNG, no CMYK JPEG)
// are decoded. A file with damaged data fails; it is never half decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace solvaro::media {

enum class ImageFormat : std::uint8_t { jpeg, png, webp, avif };

// What a decode may cost: 100 megapixels, and a side no longer than WebP's
// own limit of 65,535 pixels.
struct ImageLimits {
  std::uint64_t max_pixels = 100'000'000;
  std::uint32_t max_side = 65'535;
};

// The header facts: format, size, and whether 8-bit RGB(A) holds the picture exactly.
struct ImageHeader {
  ImageFormat format = ImageFormat::jpeg;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool has_alpha = false;
  bool exact_in_8_bits = true;
};

// Which channels a decode gives: always RGB (alpha dropped), or RGBA when the
// picture has transparency.
enum class Channels : std::uint8_t { rgb, rgb_or_rgba };

// Whether a picture deeper than 8 bits a channel (16-bit PNG, 10- or 12-bit
// AVIF) is refused, or scaled down to 8 bits for a re-encode that needs no
// more.
enum class Depth : std::uint8_t { exact, reduce_to_8_bits };

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t channels = 3;          // 3 (RGB) or 4 (RGBA), row after row, no padding
  std::vector<std::uint8_t> pixels;   // width * height * channels bytes
  std::vector<std::uint8_t> icc;      // the colour profile, empty when none
  std::vector<std::uint8_t> exif;     // the Exif block (TIFF header first), empty when none
};

using Bytes = std::span<const std::uint8_t>;

inline Bytes as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The format the first bytes announce; none for anything else (HEIC included).
std::optional<ImageFormat> sniff_image_format(Bytes bytes);

// The header of a recognised image. Fails with "The image format could not
// be determined" or the header's own fault.
core::Result<ImageHeader> probe_image(Bytes bytes);

// Decodes a whole image. Fails with the probe's text, "Image of {w}x{h}
// pixels is larger than {n} megapixels or {m} pixels a side", "Image does
// not fit 8 bits per channel exactly" (never when reducing, except for CMYK),
// or the decoder's own message.
core::Result<DecodedImage> decode_image(Bytes bytes, Channels channels = Channels::rgb_or_rgba,
                                        const ImageLimits& limits = {}, Depth depth = Depth::exact);

// Baseline JPEG at `quality` (1 to 100), 4:2:0; an RGBA image loses its alpha.
core::Result<std::vector<std::uint8_t>> encode_jpeg(const DecodedImage& image, int quality);

// Lossless WebP that keeps every pixel, transparent ones included, and
// carries the image's ICC profile and Exif block. `effort` is libwebp's
// 0 (fast) to 100 (small); 75 is the encoder's own default.
core::Result<std::vector<std::uint8_t>> encode_lossless_webp(const DecodedImage& image, int effort = 75);

}  // namespace solvaro::media
