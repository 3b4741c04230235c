// Photos in other formats reach the bucket as JPEG: made by the real tools
// (libpng, cwebp, avifenc, ImageMagick), stored through the fakes, and read
// back by djpeg and identify, which must see a JPEG of the same size close
// to the source (PSNR of at least 35 dB).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../media/test_images.hpp"
#include "core/tests/temp_dir.hpp"
#include "photo_upload_fixture.hpp"
#include "solvaro/backend/firebase/photo_conversion.hpp"

namespace solvaro::backend::firebase {
namespace {

// The size keeps the colour ramps of rgba_source within a byte: red reaches 40 + 191 = 231, green
// 30 + 143 = 173, and blue falls no lower than 200 - 167 = 33.
constexpr std::uint32_t kWidth = 192;
constexpr std::uint32_t kHeight = 144;

// Standard output of a shell command; the test fails when it does.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char buffer[65536];
  // The output may be binary pixels, so it is appended by count; zero bytes do not end it.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // The exit status is known only after pclose has waited for the command. A failure is recorded,
  // but the output is still returned.
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

void write(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string.
std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A smooth picture with a block of fully transparent red in one corner.
std::vector<std::uint8_t> rgba_source() {
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      // The top left 16x16 pixels keep pure red under an alpha of 0, so a converter that blends or
      // clears transparent pixels gives itself away.
      const bool hole = x < 16 && y < 16;
      out.insert(out.end(), {static_cast<std::uint8_t>(hole ? 255 : 40 + x), static_cast<std::uint8_t>(hole ? 0 : 30 + y),
                             static_cast<std::uint8_t>(hole ? 0 : 200 - (x + y) / 2), static_cast<std::uint8_t>(hole ? 0 : 255)});
    }
  }
  return out;
}

// Alpha is dropped without blending, so the expected picture shows the transparent block as solid
// red.
std::vector<std::uint8_t> rgb_of(const std::vector<std::uint8_t>& rgba) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < rgba.size(); i += 4) out.insert(out.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  return out;
}

// The pixels of a binary PPM ("P6 w h 255\n" then RGB).
std::vector<std::uint8_t> ppm_pixels(const std::string& ppm, std::uint32_t& width, std::uint32_t& height) {
  unsigned w = 0, h = 0, max = 0;
  int consumed = 0;
  // %n stores how many characters were read and is not counted in the result, hence 3. For "P6 192
  // 144 255" that is 14, and the one whitespace byte after it is skipped, so the pixels start at
  // offset 15.
  EXPECT_EQ(std::sscanf(ppm.c_str(), "P6 %u %u %u%n", &w, &h, &max, &consumed), 3);
  width = w;
  height = h;
  return {ppm.begin() + consumed + 1, ppm.end()};
}

// Identical pictures would divide by zero, so they get a fixed 99. The 35 dB asked for below allow
// a mean squared error of about 20.6, or roughly 4.5 levels per sample. An empty `a`, as after a
// failed upload, gives NaN, which fails the comparison as well.
double psnr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  double sum = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) sum += std::pow(double(a[i]) - double(b[i]), 2);
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

class PhotoConversionTest : public PhotoUploadTest {
 protected:
  // Uploads `image` and answers what djpeg decodes of the stored object,
  // after identify has named it a JPEG of the source's size.
  std::vector<std::uint8_t> upload_and_decode(const std::string& name, const std::string& image) {
    // The cases all store under the same object name, so a photo left by the previous case could
    // pass for this one.
    cloud().with_world([](fakes::World& w) { w.buckets.clear(); });
    clock_->advance(std::chrono::seconds(10));
    const auto outcome = uploader().upload_verified_photo(
        {.tenant_id = "acme", .upload = photo(image), .id_token = core::Secret(token())});
    EXPECT_TRUE(outcome) << name << ": " << error_of(outcome);
    const auto object = stored("uploads/J-7/mid_install/m-1.jpg");
    if (!object) return {};
    const auto path = dir.path / (name + ".jpg");
    write(path, object->bytes);
    // The case names contain spaces and become file names, so the paths are quoted in the shell
    // commands.
    EXPECT_EQ(run("identify -format '%m %w %h' '" + path.string() + "'"), fmt::format("JPEG {} {}", kWidth, kHeight)) << name;
    std::uint32_t width = 0, height = 0;
    auto pixels = ppm_pixels(run("djpeg -pnm '" + path.string() + "'"), width, height);
    EXPECT_EQ(width, kWidth) << name;
    EXPECT_EQ(height, kHeight) << name;
    return pixels;
  }

  core::testing::TempDir dir;
};

TEST_F(PhotoConversionTest, OtherFormatsArriveAsJpegsOfTheSameSizeAndColours) {
  const auto rgba = rgba_source();
  const auto rgb = rgb_of(rgba);
  std::vector<std::uint8_t> wide;  // 16-bit samples: the 8-bit value in both bytes
  // Doubling the byte gives v * 257, for example 0x28 becomes 0x2828, so reducing the sample to 8
  // bits gives exactly v again and `rgb` stays the right expectation.
  for (std::uint8_t v : rgb) wide.insert(wide.end(), {v, v});
  std::vector<std::uint8_t> grey;
  // The green channel serves as the grey picture. Its expected pixels repeat each value three
  // times, because ppm_pixels accepts only a colour "P6" file from djpeg.
  for (std::size_t i = 0; i < rgb.size(); i += 3) grey.push_back(rgb[i + 1]);
  std::vector<std::uint8_t> grey_rgb;
  for (std::uint8_t v : grey) grey_rgb.insert(grey_rgb.end(), {v, v, v});

  const auto source_png = dir.path / "source.png";
  write(source_png, testing::make_png({.width = kWidth, .height = kHeight, .colour = PNG_COLOR_TYPE_RGBA, .samples = rgba}));
  const auto opaque_png = dir.path / "opaque.png";
  write(opaque_png, testing::make_png({.width = kWidth, .height = kHeight, .samples = rgb}));
  run(fmt::format("cwebp -quiet -q 95 {} -o {}", opaque_png.string(), (dir.path / "lossy.webp").string()));
  // -exact keeps the colour of fully transparent pixels; without it cwebp may change them, and the
  // red block could not be checked.
  run(fmt::format("cwebp -quiet -lossless -exact {} -o {}", source_png.string(), (dir.path / "alpha.webp").string()));
  run(fmt::format("avifenc -s 10 --min 0 --max 4 {} {} > /dev/null", opaque_png.string(), (dir.path / "photo.avif").string()));
  // Reducing the picture to 200 colours changes it, so this case is compared with the palette
  // file's own colours and not with `rgb`.
  run(fmt::format("convert {} +dither -colors 200 PNG8:{}", source_png.string(), (dir.path / "palette.png").string()));
  // ImageMagick's own reading of its palette file, transparent entries keeping their colour.
  const std::string palette_rgb = run(fmt::format("convert {} -alpha off -depth 8 rgb:-", (dir.path / "palette.png").string()));
  // Makes sure the palette really has transparent entries; otherwise the case would pass without
  // testing them.
  ASSERT_EQ(run(fmt::format("identify -format '%[type]' {}", (dir.path / "palette.png").string())), "PaletteAlpha");

  struct Case {
    std::string name;
    std::string bytes;
    std::vector<std::uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {"rgba png", read(source_png), rgb},
      {"16-bit png", testing::make_png({.width = kWidth, .height = kHeight, .depth = 16, .samples = wide}), rgb},
      {"grey png", testing::make_png({.width = kWidth, .height = kHeight, .colour = PNG_COLOR_TYPE_GRAY, .samples = grey}), grey_rgb},
      {"palette png with tRNS", read(dir.path / "palette.png"), {palette_rgb.begin(), palette_rgb.end()}},
      {"lossy webp", read(dir.path / "lossy.webp"), rgb},
      {"lossless webp with alpha", read(dir.path / "alpha.webp"), rgb},
      {"avif", read(dir.path / "photo.avif"), rgb},
  };
  for (const auto& c : cases) {
    const auto pixels = upload_and_decode(c.name, c.bytes);
    EXPECT_GE(psnr(pixels, c.expected), 35.0) << c.name;
    if (c.name == "rgba png" || c.name == "lossless webp with alpha") {
      // Row 8, column 8, three bytes per pixel: (8 * 192 + 8) * 3 = 4632. The limits of 230 and 30
      // leave room for JPEG loss around pure red.
      const std::size_t centre = (8 * kWidth + 8) * 3;  // inside the transparent red block
      // Stops the test before the indexing below would run past a short or empty result.
      ASSERT_GT(pixels.size(), centre + 2);
      EXPECT_GT(pixels[centre], 230) << c.name;
      EXPECT_LT(pixels[centre + 1], 30) << c.name;
      EXPECT_LT(pixels[centre + 2], 30) << c.name;
    }
  }
}

TEST(EnsureJpeg, AJpegPassesAsItIsAndWhatCannotBeReadIsNamed) {
  // Seven bytes that only begin like a JPEG are enough, so the content is not decoded. The result
  // points into this vector, which therefore has to outlive it.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x01, 0x02};
  const auto passed = ensure_jpeg(jpeg);
  ASSERT_TRUE(passed);
  EXPECT_FALSE(passed->was_converted());
  EXPECT_EQ(passed->bytes().data(), jpeg.data());  // not a copy
  EXPECT_EQ(passed->bytes().size(), jpeg.size());

  const std::string not_jpeg = "the photo is not a JPEG and could not be converted to one ";
  // The first 33 bytes of a PNG are its signature (8) and the IHDR chunk (25), with no pixel data
  // after them.
  std::string huge = testing::make_png({.width = 1, .height = 1, .samples = {1, 2, 3}}).substr(0, 33);
  // Width and height are big-endian at offsets 16 and 20: 30000 is 0x7530, written as 00 00 75 30.
  // That makes 900 megapixels with each side below 65535, so it is the pixel count that is
  // refused, and from the header alone.
  for (int i = 0; i < 4; ++i) huge[16 + i] = huge[20 + i] = static_cast<char>(30'000u >> (24 - 8 * i));
  // FF D8 without a following FF is not taken for a JPEG. The third entry gives its length because
  // a zero byte would otherwise end the string.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", not_jpeg + "(The image format could not be determined)"},
      {"\xFF\xD8", not_jpeg + "(The image format could not be determined)"},
      {std::string("\xFF\xD8\x00\x10", 4), not_jpeg + "(The image format could not be determined)"},
      {huge, not_jpeg + "(Image of 30000x30000 pixels is larger than 100 megapixels or 65535 pixels a side)"},
  };
  for (const auto& [bytes, error] : cases) {
    const auto converted = ensure_jpeg({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // An unexpected success shows up as the text "converted" against the expected error. The
    // printed size tells the cases apart: 0, 2, 4 or 33 bytes.
    EXPECT_EQ(converted ? "converted" : converted.error().message, error) << bytes.size();
  }
}

TEST_F(PhotoUploadTest, APhotoThatCannotBeConvertedIsNotSent) {
  const auto result = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo("GIF89a not supported"), .id_token = core::Secret(token())});
  // The photo's filename is put in front of the conversion error, so the message tells which photo
  // was refused.
  EXPECT_EQ(error_of(result),
            "IMG_0001.jpg: the photo is not a JPEG and could not be converted to one (The image format could not be "
            "determined)");
  // The evidence service is asked before the conversion, and the failure then stops the upload
  // before any request goes to storage.
  EXPECT_EQ(traffic(), std::vector<std::string>{"POST evidence.acme.test"});
  EXPECT_EQ(stored_count(), 0u);
}

}  // namespace
}  // namespace solvaro::backend::firebase
