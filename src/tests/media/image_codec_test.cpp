// The image codec: recognising formats by content, header sizes and
// exactness, the size limit before any pixel is decoded, damaged files that
// fail instead of half decoding, and lossless WebP that keeps every pixel and
// the colour profile and Exif block.
#include "core/tests/error_of.hpp"
#include "solvaro/media/image_codec.hpp"

#include <gtest/gtest.h>

#include <turbojpeg.h>
#include <webp/decode.h>

#include <string>
#include <vector>

#include "test_images.hpp"

namespace solvaro::media {
namespace {

using core::testing::error_of;

using testing::make_png;
using testing::pattern;
using testing::PngLayout;

// An empty format means that the bytes must not be recognised.
struct SniffCase {
  std::string name;
  std::string bytes;
  std::optional<ImageFormat> format;
};

// Builds the box that opens an AVIF or HEIC file: a four-byte big-endian size, the word ftyp, the
// major brand, a four-byte version and the compatible brands. The size counts its own eight-byte
// head, so a body of 12 bytes gives 20. Only the last size byte is filled in, so the box must stay
// below 256 bytes.
std::string ftyp(std::string major, std::string compatible) {
  // The explicit length keeps the four zero bytes; without it the string would end at the first
  // one.
  std::string body = major + std::string("\0\0\0\0", 4) + compatible;
  const std::size_t size = body.size() + 8;
  return std::string{'\0', '\0', '\0', static_cast<char>(size)} + "ftyp" + body;
}

// A format needs its full signature: three bytes for JPEG, eight for PNG, and both RIFF and WEBP
// for WebP. An AVIF brand may stand as the major brand or among the compatible ones, but mif1
// alone is not enough, since HEIC files carry it too.
TEST(ImageCodec, RecognisesFormatsByTheirFirstBytes) {
  const std::vector<SniffCase> cases = {
      {"jpeg", "\xFF\xD8\xFF\xE0", ImageFormat::jpeg},
      {"jpeg without a third marker byte", "\xFF\xD8\x00", std::nullopt},
      {"png", std::string("\x89PNG\r\n\x1a\n", 8), ImageFormat::png},
      {"png cut short", "\x89PNG\r\n", std::nullopt},
      {"webp", std::string("RIFF\x10\0\0\0WEBPVP8L", 16), ImageFormat::webp},
      {"riff of another kind", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), std::nullopt},
      {"avif as major brand", ftyp("avif", "mif1"), ImageFormat::avif},
      {"avif sequence", ftyp("avis", "msf1"), ImageFormat::avif},
      {"avif as compatible brand", ftyp("mif1", "miafavif"), ImageFormat::avif},
      {"heic is not decoded", ftyp("heic", "mif1heic"), std::nullopt},
      {"empty", "", std::nullopt},
      {"text", "hello, world", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sniff_image_format(as_bytes(c.bytes)), c.format) << c.name;
  }
  // An unrecognised format is an empty result when sniffing but an error when probing.
  EXPECT_EQ(error_of(probe_image(as_bytes(ftyp("heic", "mif1heic")))),
            "The image format could not be determined");
}

// The pixel count starts in size_t so that the product is not computed in 32 bits.
DecodedImage rgb_image(std::uint32_t width, std::uint32_t height, std::uint8_t channels = 3) {
  return DecodedImage{.width = width,
                      .height = height,
                      .channels = channels,
                      .pixels = pattern(std::size_t{width} * height * channels)};
}

// A negative pixel format means it is chosen from the channel count. CMYK has to be asked for by
// name, because its four-channel buffer would otherwise be taken as RGBA.
std::string jpeg_of(const DecodedImage& image, int pixel_format = -1) {
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int format = pixel_format >= 0 ? pixel_format : (image.channels == 4 ? TJPF_RGBA : TJPF_RGB);
  // CMYK is stored at full resolution in every channel; the other formats use 4:2:0, which halves
  // the colour resolution both ways.
  const int sampling = format == TJPF_CMYK ? TJSAMP_444 : TJSAMP_420;
  // A pitch of 0 tells TurboJPEG that the rows are packed without padding. The null output pointer
  // makes the library allocate the buffer itself.
  EXPECT_EQ(tjCompress2(tj, image.pixels.data(), static_cast<int>(image.width), 0,
                        static_cast<int>(image.height), format, &jpeg, &size, sampling, 90, 0),
            0)
      << tjGetErrorStr2(tj);
  // The bytes are copied out first, because the buffer belongs to the library and is released with
  // tjFree.
  std::string out(reinterpret_cast<const char*>(jpeg), size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

struct HeaderCase {
  std::string name;
  std::string bytes;
  ImageHeader header;
};

// Probing succeeds even for pictures that do not fit 8 bits exactly and only reports this in the
// last field. The 16-bit PNG needs 12 sample bytes: 2 pixels, 3 channels, 2 bytes each.
TEST(ImageCodec, ReadsSizeAlphaAndExactnessFromTheHeader) {
  const std::vector<HeaderCase> cases = {
      {"rgb png",
       make_png({.width = 5, .height = 2, .samples = pattern(30)}),
       {ImageFormat::png, 5, 2, false, true}},
      {"rgba png",
       make_png({.width = 2, .height = 2, .colour = PNG_COLOR_TYPE_RGBA, .samples = pattern(16)}),
       {ImageFormat::png, 2, 2, true, true}},
      {"16-bit png",
       make_png({.width = 2, .height = 1, .depth = 16, .samples = pattern(12)}),
       {ImageFormat::png, 2, 1, false, false}},
      {"jpeg", jpeg_of(rgb_image(17, 9)), {ImageFormat::jpeg, 17, 9, false, true}},
      {"cmyk jpeg", jpeg_of(rgb_image(8, 8, 4), TJPF_CMYK), {ImageFormat::jpeg, 8, 8, false, false}},
      {"avif", testing::make_avif(6, 4), {ImageFormat::avif, 6, 4, false, true}},
      {"10-bit avif", testing::make_avif(6, 4, 10), {ImageFormat::avif, 6, 4, false, false}},
  };
  for (const auto& c : cases) {
    auto header = probe_image(as_bytes(c.bytes));
    ASSERT_TRUE(header) << c.name << ": " << header.error().message;
    EXPECT_EQ(header->format, c.header.format) << c.name;
    EXPECT_EQ(header->width, c.header.width) << c.name;
    EXPECT_EQ(header->height, c.header.height) << c.name;
    EXPECT_EQ(header->has_alpha, c.header.has_alpha) << c.name;
    EXPECT_EQ(header->exact_in_8_bits, c.header.exact_in_8_bits) << c.name;
  }
}

// These are the same three kinds that probing reports as inexact; with the default depth setting,
// decoding turns that into an error.
TEST(ImageCodec, RefusesPicturesEightBitsCannotHoldExactly) {
  for (const std::string& bytes : {make_png({.width = 2, .height = 1, .depth = 16, .samples = pattern(12)}),
                                   jpeg_of(rgb_image(8, 8, 4), TJPF_CMYK), testing::make_avif(4, 4, 10)}) {
    EXPECT_EQ(error_of(decode_image(as_bytes(bytes))), "Image does not fit 8 bits per channel exactly");
  }
}

TEST(ImageCodec, ScalesDeepPicturesToEightBitsWhenAsked) {
  // 16-bit grey samples 0x0000, 0x8080 and 0xFFFF scale to 0, 128 and 255.
  const std::string grey = make_png({.width = 3,
                                     .height = 1,
                                     .colour = PNG_COLOR_TYPE_GRAY,
                                     .depth = 16,
                                     .samples = {0x00, 0x00, 0x80, 0x80, 0xFF, 0xFF}});
  // Grey is also spread over three channels, so 3 samples become 9 bytes.
  auto image = decode_image(as_bytes(grey), Channels::rgb, {}, Depth::reduce_to_8_bits);
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255}));

  auto avif =
      decode_image(as_bytes(testing::make_avif(4, 4, 10)), Channels::rgb, {}, Depth::reduce_to_8_bits);
  ASSERT_TRUE(avif) << avif.error().message;
  // Only the size is checked for this picture: 4 by 4 pixels with 3 channels make 48 bytes.
  EXPECT_EQ(avif->pixels.size(), 4u * 4 * 3);

  // CMYK is not a matter of depth: still refused.
  EXPECT_EQ(error_of(decode_image(as_bytes(jpeg_of(rgb_image(8, 8, 4), TJPF_CMYK)), Channels::rgb, {},
                                  Depth::reduce_to_8_bits)),
            "Image does not fit 8 bits per channel exactly");
}

// A header alone: the decoder must refuse before it asks for pixel memory.
std::string png_header_only(std::uint32_t width, std::uint32_t height) {
  // A real 1x1 picture supplies the signature and the header layout; only its size fields are then
  // replaced.
  std::string png = make_png({.width = 1, .height = 1, .samples = {1, 2, 3}});
  // The width starts at byte 16, after the 8-byte signature and the chunk's 4-byte length and
  // 4-byte type, and the height follows at 20. Both are big-endian: 10001 is 0x2711 and is written
  // as 00 00 27 11.
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  // The cut falls right after the header chunk: 8 bytes of signature plus 25 for length, type, 13
  // data bytes and checksum.
  return png.substr(0, 33);
}

// Each picture breaks one limit only. 10001 by 10000 is 100,010,000 pixels with both sides
// allowed, while 65536 by 1 has few pixels but one side too long.
TEST(ImageCodec, RefusesPicturesOverTheSizeLimitFromTheHeader) {
  EXPECT_EQ(error_of(decode_image(as_bytes(png_header_only(10'001, 10'000)))),
            "Image of 10001x10000 pixels is larger than 100 megapixels or 65535 pixels a side");
  EXPECT_EQ(error_of(decode_image(as_bytes(png_header_only(65'536, 1)))),
            "Image of 65536x1 pixels is larger than 100 megapixels or 65535 pixels a side");

  // Both limits are inclusive, so 10 by 10, exactly 100 pixels, passes. 11 by 9 has only 99 pixels
  // and fails on its width, and 9 by 11 fails on its height.
  const ImageLimits small{.max_pixels = 100, .max_side = 10};
  struct Case {
    std::uint32_t width, height;
    bool refused;
  };
  for (const Case c : {Case{10, 10, false}, Case{11, 9, true}, Case{9, 11, true}, Case{10, 10, false}}) {
    // These are complete pictures and not bare headers, since the permitted size has to decode to
    // the end.
    const std::string png = make_png(
        {.width = c.width, .height = c.height, .samples = pattern(std::size_t{c.width} * c.height * 3)});
    auto decoded = decode_image(as_bytes(png), Channels::rgb, small);
    EXPECT_EQ(!decoded, c.refused) << c.width << "x" << c.height;
  }
}

// The 1-bit sample 0x40 is 01 in its top two bits, so the pixels are black and then white,
// stretched to 0 and 255. The palette samples 2, 0, 1 pick the third, first and second colours.
TEST(ImageCodec, DecodesEveryPngKindToExactRgbOrRgba) {
  const std::vector<png_color> palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  struct Case {
    std::string name;
    PngLayout layout;
    std::uint8_t channels;
    std::vector<std::uint8_t> first_pixels;
  };
  const std::vector<Case> cases = {
      {"rgb", {.width = 2, .height = 1, .samples = {1, 2, 3, 4, 5, 6}}, 3, {1, 2, 3, 4, 5, 6}},
      {"rgba",
       {.width = 1, .height = 1, .colour = PNG_COLOR_TYPE_RGBA, .samples = {9, 8, 7, 0}},
       4,
       {9, 8, 7, 0}},
      {"grey",
       {.width = 2, .height = 1, .colour = PNG_COLOR_TYPE_GRAY, .samples = {5, 250}},
       3,
       {5, 5, 5, 250, 250, 250}},
      {"grey 1-bit",
       {.width = 2, .height = 1, .colour = PNG_COLOR_TYPE_GRAY, .depth = 1, .samples = {0x40}},
       3,
       {0, 0, 0, 255, 255, 255}},
      {"palette",
       {.width = 3, .height = 1, .colour = PNG_COLOR_TYPE_PALETTE, .samples = {2, 0, 1}, .palette = palette},
       3,
       {70, 80, 90, 10, 20, 30, 40, 50, 60}},
      {"interlaced",
       {.width = 2, .height = 1, .samples = {1, 2, 3, 4, 5, 6}, .interlaced = true},
       3,
       {1, 2, 3, 4, 5, 6}},
  };
  for (const auto& c : cases) {
    // With no channels requested, the file decides: an RGBA picture yields four channels, and the
    // other kinds here yield three.
    auto image = decode_image(as_bytes(make_png(c.layout)));
    ASSERT_TRUE(image) << c.name << ": " << image.error().message;
    EXPECT_EQ(image->channels, c.channels) << c.name;
    EXPECT_EQ(image->pixels, c.first_pixels) << c.name;
  }
  // Index 1 is the rgba entry, so the order of the table matters. Its pixel is fully transparent,
  // yet 9, 8, 7 comes back unchanged: alpha is dropped and not blended in.
  auto without_alpha = decode_image(as_bytes(make_png(cases[1].layout)), Channels::rgb);
  ASSERT_TRUE(without_alpha);
  EXPECT_EQ(without_alpha->pixels, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST(ImageCodec, DamagedFilesFailInsteadOfHalfDecoding) {
  const std::string png = make_png({.width = 64, .height = 64, .samples = pattern(64 * 64 * 3)});
  const std::string jpeg = jpeg_of(rgb_image(64, 64));
  std::string flipped_png = png;
  flipped_png[png.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer matches
  // The JPEG cut in half matters most, because libjpeg only warns about an early end and fills in
  // the rest, so the codec has to turn that into a failure. The other inputs are a JPEG that ends
  // right after its start marker and a PNG that stops after the width field.
  for (const std::string& bytes : {png.substr(0, png.size() / 2), jpeg.substr(0, jpeg.size() / 2),
                                   flipped_png, std::string("\xFF\xD8\xFF\xD9", 4), png.substr(0, 20)}) {
    EXPECT_FALSE(decode_image(as_bytes(bytes))) << bytes.size();
  }
}

TEST(ImageCodec, JpegAndAvifDecodeToTheirHeaderSize) {
  // Neither 33 nor 17 is a multiple of the 8-pixel JPEG block, so the padding must not reach the
  // result. JPEG is lossy, so sizes are compared and not pixels.
  const std::vector<std::uint8_t> encoded = encode_jpeg(rgb_image(33, 17), 85).value();
  auto jpeg = decode_image(encoded);
  ASSERT_TRUE(jpeg) << jpeg.error().message;
  EXPECT_EQ(jpeg->width, 33u);
  EXPECT_EQ(jpeg->height, 17u);
  EXPECT_EQ(jpeg->pixels.size(), 33u * 17 * 3);

  auto avif = decode_image(as_bytes(testing::make_avif(6, 4)));
  ASSERT_TRUE(avif) << avif.error().message;
  EXPECT_EQ(avif->pixels.size(), 6u * 4 * 3);
}

// Decodes with libwebp directly, so the encoder is checked without relying on the codec's own
// decoder.
std::vector<std::uint8_t> webp_pixels(const std::vector<std::uint8_t>& webp, bool alpha) {
  int width = 0, height = 0;
  std::uint8_t* decoded = alpha ? WebPDecodeRGBA(webp.data(), webp.size(), &width, &height)
                                : WebPDecodeRGB(webp.data(), webp.size(), &width, &height);
  std::vector<std::uint8_t> out(decoded, decoded + std::size_t(width) * height * (alpha ? 4 : 3));
  // The buffer was allocated by libwebp and has to be returned through WebPFree, after the copy
  // above.
  WebPFree(decoded);
  return out;
}

TEST(ImageCodec, LosslessWebpKeepsEveryPixelAndTheMetadata) {
  for (std::uint8_t channels : {3, 4}) {
    DecodedImage image = rgb_image(31, 7, channels);
    // Byte 3 is the alpha of the first pixel. Lossless WebP encoders may by default change the
    // colour under full transparency to save space, which would fail the comparison below.
    if (channels == 4) image.pixels[3] = 0;  // a transparent pixel keeps its colour too
    auto webp = encode_lossless_webp(image);
    ASSERT_TRUE(webp) << webp.error().message;
    // The channel count is converted because a std::uint8_t would print as a character.
    EXPECT_EQ(webp_pixels(*webp, channels == 4), image.pixels) << int(channels);
  }

  const std::vector<std::uint8_t> exif = {'M', 'M', 0, '*', 0, 0, 0, 8, 0, 0};
  auto from_png =
      decode_image(as_bytes(make_png({.width = 4, .height = 3, .samples = pattern(36), .exif = exif})));
  ASSERT_TRUE(from_png) << from_png.error().message;
  // The Exif block must first survive reading from a PNG; the part below then sends it through
  // WebP together with a colour profile.
  EXPECT_EQ(from_png->exif, exif);

  DecodedImage image = rgb_image(4, 3);
  image.icc = pattern(300, 3);
  image.exif = exif;
  auto webp = encode_lossless_webp(image);
  ASSERT_TRUE(webp) << webp.error().message;
  // Reading back with the codec's own decoder covers both directions of the metadata, which
  // webp_pixels ignores.
  auto again = decode_image(*webp);
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(again->pixels, image.pixels);
  EXPECT_EQ(again->icc, image.icc);
  EXPECT_EQ(again->exif, exif);
}

TEST(ImageCodec, JpegMetadataIsCollectedFromItsSegments) {
  // SOI, APP1 Exif, two APP2 ICC parts given out of order, then the picture.
  const std::string picture = jpeg_of(rgb_image(8, 8));
  // The length field is big-endian and counts its own two bytes but not the marker. The 10-byte
  // Exif body therefore gets the length 12, written as 00 0C.
  auto segment = [](std::uint8_t marker, const std::string& body) {
    const std::size_t length = body.size() + 2;
    return std::string{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)} +
           body;
  };
  // The length of 12 includes the zero byte that ends the tag.
  const std::string icc_tag("ICC_PROFILE\0", 12);
  // The new segments go in right after the two-byte start marker. The two bytes after each ICC tag
  // are the part's number and the total, so "def" is part 2 of 2 and "abc" part 1 of 2. The
  // letters are separate literals because d, e and f would otherwise be read as part of the hex
  // escape.
  const std::string jpeg = picture.substr(0, 2) + segment(0xE1, std::string("Exif\0\0II*\0", 10)) +
                           segment(0xE2, icc_tag + "\x02\x02" + "def") +
                           segment(0xE2, icc_tag + "\x01\x02" + "abc") + picture.substr(2);
  auto image = decode_image(as_bytes(jpeg));
  ASSERT_TRUE(image) << image.error().message;
  // The six-byte Exif prefix is removed, which leaves 4 of the 10 bytes.
  EXPECT_EQ(image->exif, (std::vector<std::uint8_t>{'I', 'I', '*', 0}));
  // The parts are joined by their numbers and not by their place in the file.
  EXPECT_EQ(image->icc, (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));
}

}  // namespace
}  // namespace solvaro::media
