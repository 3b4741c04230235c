// The size an analysis reports for a stored photo: by MIME type alone, from
// the PNG header or the JPEG's first baseline or progressive frame.
#include <gtest/gtest.h>

#include <string>

#include "image_heads.hpp"
#include "solvaro/media/ai/image_dimensions.hpp"
#include "../test_images.hpp"

namespace solvaro::media::ai {
namespace {

std::span<const std::uint8_t> bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ImageDimensions, ByMimeTypeFromTheHeaderOnly) {
  const std::string png = testing::make_png({.width = 640, .height = 480, .samples = std::vector<std::uint8_t>(640 * 480 * 3)});
  const std::string baseline = testing::jpeg_head(0xC0, 1920, 1080);
  struct Case {
    std::string mime;
    std::string data;
    PixelSize size;
  };
  const Case cases[] = {
      {"image/png", png, {640, 480}},
      {"image/x-png", testing::png_head(70000, 1), {70000, 1}},
      {"image/jpeg", baseline, {1920, 1080}},
      {"image/jpg", testing::jpeg_head(0xC2, 1920, 1080), {1920, 1080}},
      {"image/jpeg", testing::jpeg_head(0xC3, 1920, 1080), {0, 0}},  // lossless: skipped like any segment
      {"image/png", baseline, {0, 0}},
      {"image/jpeg", png, {0, 0}},
      {"image/webp", png, {0, 0}},
      {"image/png", png.substr(0, 23), {0, 0}},
      {"image/jpeg", baseline.substr(0, 11), {0, 0}},
      {"image/jpeg", std::string("\xFF\xD8\xFF\xE0\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13), {0, 0}},  // zero-length segment
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stored_image_dimensions(c.mime, bytes(c.data)), c.size) << c.mime << " " << c.data.size();
  }
}

}  // namespace
}  // namespace solvaro::media::ai
