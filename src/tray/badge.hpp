// The new-lead badge drawn onto the tray picture: a red dot in a white ring,
// touching the top and right edges. Single-precision arithmetic throughout so
// the pixels come out the same on every build.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace solvaro::tray {

// An RGBA picture, 4 bytes a pixel, rows from the top.
struct RgbaImage {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

// Where the badge sits on a picture of the given size, in pixels from the
// top-left corner.
struct BadgeGeometry {
  float dot_radius;    // r
  float ring_width;    // at least one pixel, so small icons still show the ring
  float outer_radius;  // R = r + ring
  float centre_x;
  float centre_y;
};

[[nodiscard]] BadgeGeometry badge_geometry(std::uint32_t width, std::uint32_t height);

// A copy of the picture with the badge blended in. A zero size or a byte count
// other than width × height × 4 gives the copy unchanged.
[[nodiscard]] std::vector<std::uint8_t> badge_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                   std::uint32_t height);

}  // namespace solvaro::tray
