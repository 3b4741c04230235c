// Small pictures made at test time: PNGs of any colour type and depth (with
// an optional Exif chunk) written with libpng, AVIFs with libavif, and
// pixel patterns that compress poorly or well.
#pragma once

#include <avif/avif.h>
#include <png.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace solvaro::testing {

// The caller has to fill samples to match the other fields, since nothing is derived from them.
// The default 4 by 3 RGB picture at depth 8 needs 3 rows of 4 * 3 bytes, 36 in all.
struct PngLayout {
  std::uint32_t width = 4;
  std::uint32_t height = 3;
  int colour = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  std::vector<std::uint8_t> samples;  // packed rows, as libpng takes them
  std::vector<png_color> palette;
  std::vector<std::uint8_t> exif;
  bool interlaced = false;
};

// libpng calls this repeatedly with successive pieces of the file, so it appends; the io pointer
// is the string given to png_set_write_fn.
inline void append_png_bytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), size);
}

inline std::string make_png(const PngLayout& layout) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error handler was given, so libpng reports a failure in the calls below by jumping back
  // here, and setjmp then returns nonzero.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("test PNG could not be written");
  }
  png_set_write_fn(png, &out, append_png_bytes, nullptr);
  png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colour,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette and Exif chunks have to be set before png_write_info, which writes them out ahead
  // of the pixels.
  if (!layout.palette.empty())
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  if (!layout.exif.empty())
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(layout.exif.size()),
                   const_cast<png_bytep>(layout.exif.data()));
  png_write_info(png, info);
  // The row length comes from the data: 36 bytes over 3 rows give 12.
  const std::size_t stride = layout.samples.size() / layout.height;
  std::vector<png_bytep> rows(layout.height);
  for (std::uint32_t y = 0; y < layout.height; ++y)
    rows[y] = const_cast<png_bytep>(layout.samples.data()) + stride * y;
  // Takes complete rows even for an interlaced picture, as libpng makes the Adam7 passes itself.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Distinct values everywhere, so any lost or moved sample shows.
inline std::vector<std::uint8_t> pattern(std::size_t count, unsigned seed = 7) {
  std::vector<std::uint8_t> out(count);
  // The cast keeps the low 8 bits: with seed 7, i = 9 gives 279 + 7 = 286, stored as 30.
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i * 31 + seed * (i / 5));
  return out;
}

inline std::string make_avif(std::uint32_t width, std::uint32_t height, std::uint32_t depth = 8) {
  avifImage* image = avifImageCreate(width, height, depth, AVIF_PIXEL_FORMAT_YUV444);
  avifImageAllocatePlanes(image, AVIF_PLANES_YUV);
  // With YUV444 all three planes have full height, so one row loop serves them all.
  for (int plane = 0; plane < 3; ++plane) {
    for (std::uint32_t y = 0; y < height; ++y) {
      std::uint8_t* row = image->yuvPlanes[plane] + std::size_t{y} * image->yuvRowBytes[plane];
      // Above 8 bits a sample takes two bytes, and filling both with 128 would give 32896, beyond
      // a 10-bit range; zero fits any depth.
      std::fill(row, row + image->yuvRowBytes[plane], static_cast<std::uint8_t>(depth > 8 ? 0 : 128));
    }
  }
  avifEncoder* encoder = avifEncoderCreate();
  encoder->speed = AVIF_SPEED_FASTEST;
  avifRWData written = AVIF_DATA_EMPTY;
  const avifResult result = avifEncoderWrite(encoder, image, &written);
  std::string out(reinterpret_cast<const char*>(written.data), written.size);
  avifRWDataFree(&written);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  // Checked only after everything is freed, so a failed encode releases its memory too.
  if (result != AVIF_RESULT_OK) throw std::runtime_error(avifResultToString(result));
  return out;
}

}  // namespace solvaro::testing
