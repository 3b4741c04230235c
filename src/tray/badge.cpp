/*
 * Blends a badge into a copy of a picture, one pixel at a time. badge_icon takes the circle from
 * badge_geometry and turns each pixel's distance from its centre into soft-edged coverage. It
 * mixes in white, then red, and raises alpha last.
 */
#include "solvaro/tray/badge.hpp"

#include <algorithm>
#include <cmath>

namespace solvaro::tray {
namespace {

constexpr float kDotShare = 0.17f;   // dot radius per pixel of the shorter side
constexpr float kRingShare = 0.04f;  // ring width per pixel of the shorter side
constexpr float kBadgeRed = 255.0f, kBadgeGreen = 59.0f, kBadgeBlue = 48.0f;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Nearest whole number, halves away from zero, kept within a byte.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
}

}  // namespace

BadgeGeometry badge_geometry(std::uint32_t width, std::uint32_t height) {
  const float m = static_cast<float>(std::min(width, height));
  const float r = kDotShare * m;
  // On a 16-pixel icon the share gives 0.64, so the ring is raised to 1; at 32 pixels it stays
  // 1.28.
  const float ring = std::max(kRingShare * m, 1.0f);
  const float outer = r + ring;
  return {r, ring, outer, static_cast<float>(width) - outer, outer};
}

std::vector<std::uint8_t> badge_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                     std::uint32_t height) {
  std::vector<std::uint8_t> out(rgba.begin(), rgba.end());
  // The product is taken in 64 bits: in 32 bits 65536 × 65536 would wrap to 0 and match an empty
  // buffer.
  if (width == 0 || height == 0 || out.size() != std::uint64_t{width} * height * 4) return out;

  const BadgeGeometry g = badge_geometry(width, height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - g.centre_x;
      const float dy = static_cast<float>(y) + 0.5f - g.centre_y;
      const float d = std::sqrt(dx * dx + dy * dy);
      // Coverage ramps over one pixel: a pixel centre exactly on the outer edge gets 0.5.
      const float e = clamp01(g.outer_radius - d + 0.5f);
      if (e == 0.0f) continue;

      std::uint8_t* px = &out[(std::size_t{y} * width + x) * 4];
      const float k = clamp01(g.dot_radius - d + 0.5f);
      const float target[3] = {kBadgeRed, kBadgeGreen, kBadgeBlue};
      for (int c = 0; c < 3; ++c) {
        const float base = px[c];
        // The ring is at least a pixel wide, so where k is above 0, e has already reached 1 and
        // the dot fades into white, not into the picture.
        const float white = base + (255.0f - base) * e;
        px[c] = to_byte(white + (target[c] - white) * k);
      }
      const float a = static_cast<float>(px[3]) / 255.0f;
      // A clear pixel with e at 0.5 comes to 127.5 and is stored as 128.
      px[3] = to_byte((a + (1.0f - a) * e) * 255.0f);
    }
  }
  return out;
}

}  // namespace solvaro::tray
