#include "solvaro/tray/badge.hpp"

#include <gtest/gtest.h>

#include <array>

namespace solvaro::tray {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

std::vector<std::uint8_t> filled(std::uint32_t w, std::uint32_t h, Pixel p) {
  std::vector<std::uint8_t> out;
  for (std::uint32_t i = 0; i < w * h; ++i) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Pixel at(const std::vector<std::uint8_t>& img, std::uint32_t w, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (std::size_t{y} * w + x) * 4;
  return {img[i], img[i + 1], img[i + 2], img[i + 3]};
}

struct PixelCase {
  std::uint32_t width, height;
  std::uint32_t x, y;
  Pixel before;
  Pixel after;
};

class BadgePixels : public testing::TestWithParam<PixelCase> {};

TEST_P(BadgePixels, Blend) {
  const PixelCase& c = GetParam();
  const auto out = badge_icon(filled(c.width, c.height, c.before), c.width, c.height);
  EXPECT_EQ(at(out, c.width, c.x, c.y), c.after);
}

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kHalfBlue{0, 0, 255, 128};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadgePixels,
    testing::Values(PixelCase{32, 32, 25, 6, kClear, {255, 59, 48, 255}},        // centre of the dot
                    PixelCase{32, 32, 20, 7, kHalfBlue, {255, 59, 48, 255}},     // inside the dot
                    PixelCase{32, 32, 19, 8, kClear, {255, 255, 255, 255}},      // fully on the ring
                    PixelCase{32, 32, 13, 6, kClear, kClear},                    // just outside: untouched
                    PixelCase{32, 32, 0, 31, kHalfBlue, kHalfBlue},              // far corner
                    PixelCase{32, 32, 20, 11, kHalfBlue, {117, 117, 255, 186}},  // ring's soft outer edge
                    PixelCase{32, 32, 19, 6, kHalfBlue, {255, 224, 223, 255}},   // dot's soft edge
                    // 16 × 16: a ring of 0.64 px would cover this pixel 56 %; raised to one pixel, 92 %.
                    PixelCase{16, 16, 9, 5, kClear, {234, 234, 234, 234}},
                    PixelCase{16, 16, 12, 3, kClear, {255, 59, 48, 255}},  // centre of the dot
                    // 64 × 32: sized by the shorter side, against the top and right edges.
                    PixelCase{64, 32, 57, 6, kClear, {255, 59, 48, 255}},    // centre of the dot
                    PixelCase{64, 32, 63, 6, kClear, {254, 254, 254, 254}},  // ring at the right edge
                    PixelCase{64, 32, 57, 0, kClear, {254, 254, 254, 254}},  // ring at the top edge
                    PixelCase{64, 32, 25, 6, kClear, kClear}));              // where 32 wide has its dot

TEST(BadgeIcon, LeavesPicturesOfNoOrInconsistentSizeUnchanged) {
  const auto pixels = filled(4, 4, kHalfBlue);
  EXPECT_EQ(badge_icon(pixels, 0, 4), pixels);
  EXPECT_EQ(badge_icon(pixels, 4, 0), pixels);
  EXPECT_EQ(badge_icon(pixels, 4, 5), pixels);
  EXPECT_TRUE(badge_icon({}, 0, 0).empty());
  EXPECT_NE(badge_icon(pixels, 4, 4), pixels);
}

}  // namespace
}  // namespace solvaro::tray
