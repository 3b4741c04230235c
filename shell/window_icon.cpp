#include "shell/window_icon.hpp"

#include <algorithm>
#include <cmath>

namespace shell {
namespace {

// The page's theme colour, #22c55e.
constexpr float kGreen[3] = {34, 197, 94};
constexpr std::uint32_t kSize = 32;
constexpr float kDiscRadius = 15.0f;
constexpr float kSunRadius = 6.0f;

// How much of a pixel whose centre lies `d` from the middle a disc of radius
// `r` covers, with a one-pixel soft edge.
float coverage(float r, float d) {
  return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

}  // namespace

tray::Picture default_window_icon() {
  tray::Picture icon{std::vector<std::uint8_t>(kSize * kSize * 4), kSize, kSize};
  const float middle = kSize / 2.0f;
  for (std::uint32_t y = 0; y < kSize; ++y) {
    for (std::uint32_t x = 0; x < kSize; ++x) {
      const float d = std::hypot(x + 0.5f - middle, y + 0.5f - middle);
      const float sun = coverage(kSunRadius, d);
      std::uint8_t* pixel = &icon.rgba[(y * kSize + x) * 4];
      for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::lround(kGreen[c] + (255 - kGreen[c]) * sun));
      pixel[3] = static_cast<std::uint8_t>(std::lround(255 * coverage(kDiscRadius, d)));
    }
  }
  return icon;
}

}  // namespace shell
