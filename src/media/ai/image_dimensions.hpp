// The pixel size an analysis reports for a stored photo, read from the file's
// header by its MIME type alone: a PNG's IHDR, a JPEG's baseline or
// progressive start of frame. Unknown gives 0 by 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

namespace solvaro::media::ai {

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The first SOF0 or SOF2 segment's size, walking the segments from the
// start-of-image marker; none for anything else.
std::optional<PixelSize> jpeg_dimensions(std::span<const std::uint8_t> data);

// "png" in the MIME type: the IHDR size; "jpeg" or "jpg": jpeg_dimensions;
// otherwise, or when the bytes do not say, 0 by 0.
PixelSize stored_image_dimensions(std::string_view mime_type, std::span<const std::uint8_t> data);

}  // namespace solvaro::media::ai
