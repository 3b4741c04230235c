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

TEST(BadgeGeometry, FollowsTheShorterSideAndRaisesAThinRingToOnePixel) {
  const BadgeGeometry g32 = badge_geometry(32, 32);
  EXPECT_FLOAT_EQ(g32.dot_radius, 5.44f);
  EXPECT_FLOAT_EQ(g32.ring_width, 1.28f);
  EXPECT_FLOAT_EQ(g32.centre_x, 25.28f);
  EXPECT_FLOAT_EQ(g32.centre_y, 6.72f);

  const BadgeGeometry g16 = badge_geometry(16, 16);
  EXPECT_EQ(g16.ring_width, 1.0f);
  EXPECT_FLOAT_EQ(g16.outer_radius, 2.72f + 1.0f);

  const BadgeGeometry wide = badge_geometry(64, 32);  // touches top and right
  EXPECT_FLOAT_EQ(wide.centre_x, 64.0f - 6.72f);
  EXPECT_FLOAT_EQ(wide.centre_y, 6.72f);
}

struct PixelCase {
  std::uint32_t x, y;
  Pixel before;
  Pixel after;
};

class BadgePixels : public testing::TestWithParam<PixelCase> {};

TEST_P(BadgePixels, BlendOn32By32) {
  const PixelCase& c = GetParam();
  const auto out = badge_icon(filled(32, 32, c.before), 32, 32);
  EXPECT_EQ(at(out, 32, c.x, c.y), c.after);
}

constexpr Pixel kClear{0, 0, 0, 0};
constexpr Pixel kHalfBlue{0, 0, 255, 128};

INSTANTIATE_TEST_SUITE_P(
    Cases, BadgePixels,
    testing::Values(PixelCase{25, 6, kClear, {255, 59, 48, 255}},         // centre of the dot
                    PixelCase{20, 7, kHalfBlue, {255, 59, 48, 255}},      // inside the dot
                    PixelCase{19, 8, kClear, {255, 255, 255, 255}},       // fully on the ring
                    PixelCase{13, 6, kClear, kClear},                     // just outside: untouched
                    PixelCase{0, 31, kHalfBlue, kHalfBlue},               // far corner
                    PixelCase{20, 11, kHalfBlue, {117, 117, 255, 186}},   // ring's soft outer edge
                    PixelCase{19, 6, kHalfBlue, {255, 224, 223, 255}}));  // dot's soft edge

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
