/*
 * Turns encoded pictures into packed 8-bit pixels and back, with libpng, TurboJPEG, libwebp and
 * libavif doing the pixel work. A decode sniffs the format, reads a header from the same bytes,
 * passes it through check_limits, and only then lets the format's decoder size its pixel buffer
 * from it. The JPEG and AVIF paths also compare that header with what the library reports before
 * writing. Pixels, colour profile and Exif block meet in one DecodedImage, the input of both
 * encoders. Nothing is kept between calls; small structs own the decoder handles so that early
 * returns release them.
 */
#include "solvaro/media/image_codec.hpp"

#include <avif/avif.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <fmt/format.h>

namespace solvaro::media {
namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters. The caller
// must know that two bytes are there. 01 2C gives 1 * 256 + 44 = 300.
std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t{p[0]} << 8 | p[1]; }
std::uint32_t be32(const std::uint8_t* p) { return be16(p) << 16 | be16(p + 2); }

// A range that would run past the end answers false without being read, so callers can test an
// offset with no length check of their own. With 10 bytes and a 4-byte prefix, at = 6 is compared
// and at = 7 is not.
bool starts_with(Bytes bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() && std::memcmp(bytes.data() + at, prefix.data(), prefix.size()) == 0;
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};
constexpr std::string_view kUnknownFormat = "The image format could not be determined";

// ---- JPEG: the markers before the first scan ------------------------------

struct JpegFacts {
  bool has_frame = false;
  std::uint32_t width = 0, height = 0;
  std::uint8_t precision = 8, components = 3;
  std::vector<std::uint8_t> exif;
  // The parts are views into the input, not copies, so the input must outlive the facts. The map
  // sorts them whatever order the file has, and emplace keeps the first of two parts with the same
  // number.
  std::map<std::uint8_t, Bytes> icc_parts;  // by sequence number, 1 first
  std::uint8_t icc_count = 0;
};

// Three codes inside the range C0 to CF are not frames: C4 defines Huffman tables, C8 is reserved
// and CC sets arithmetic coding conditions. Reading one of them as a frame would give a false
// size.
bool is_start_of_frame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Steps from marker to marker by segment length, so the compressed data is not touched. Running
// out of bytes between segments just ends the walk, which then fails only if no frame was seen; a
// segment longer than the rest of the file fails at once.
core::Result<JpegFacts> scan_jpeg(Bytes b) {
  if (!starts_with(b, "\xFF\xD8")) return core::fail("Not a JPEG file");
  JpegFacts facts;
  std::size_t pos = 2;
  while (true) {
    while (pos < b.size() && b[pos] != 0xFF) ++pos;  // stray bytes between segments
    while (pos < b.size() && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= b.size()) break;
    const std::uint8_t marker = b[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) break;                          // end, or the first scan
    if (pos + 2 > b.size()) break;
    // The length counts its own two bytes, so less than 2 is invalid and the body is 2 shorter. 00
    // 11 gives 17: a body of 15 bytes, and a step of 17 to the next marker.
    const std::size_t length = be16(&b[pos]);
    if (length < 2 || pos + length > b.size()) return core::fail("JPEG header is truncated");
    const Bytes body = b.subspan(pos + 2, length - 2);
    // The first frame header wins. Its body starts with one byte of precision, two of height, two
    // of width and one for the component count, so height is read before width and six bytes are
    // the minimum.
    if (is_start_of_frame(marker) && !facts.has_frame) {
      if (body.size() < 6) return core::fail("JPEG frame header is truncated");
      facts.has_frame = true;
      facts.precision = body[0];
      facts.height = be16(&body[1]);
      facts.width = be16(&body[3]);
      facts.components = body[5];
    } else if (marker == 0xE1 && starts_with(body, std::string_view("Exif\0\0", 6)) && facts.exif.empty()) {
      facts.exif.assign(body.begin() + 6, body.end());
    } else if (marker == 0xE2 && starts_with(body, std::string_view("ICC_PROFILE\0", 12)) && body.size() > 14) {
      facts.icc_count = body[13];
      facts.icc_parts.emplace(body[12], body.subspan(14));
    }
    pos += length;
  }
  if (!facts.has_frame) return core::fail("JPEG header has no frame");
  return facts;
}

// The profile when every numbered part 1..count is there, else none.
std::vector<std::uint8_t> joined_icc(const JpegFacts& facts) {
  std::vector<std::uint8_t> icc;
  // The size test catches gaps in number, the loop catches wrong numbers. With a count of 2, part
  // 1 alone fails here, while parts 1 and 3 fail when 3 meets an expected 2. An incomplete profile
  // is dropped and the picture still decodes.
  if (facts.icc_count == 0 || facts.icc_parts.size() != facts.icc_count) return icc;
  std::uint8_t expected = 1;
  for (const auto& [sequence, part] : facts.icc_parts) {
    if (sequence != expected++) return {};
    icc.insert(icc.end(), part.begin(), part.end());
  }
  return icc;
}

// ---- PNG: the chunks before the image data --------------------------------

core::Result<ImageHeader> probe_png(Bytes b) {
  // Signature, then IHDR: length 13, type, width, height, depth, colour type.
  if (b.size() < 8 + 8 + 13 || !starts_with(b, "IHDR", 12)) return core::fail("PNG header is truncated");
  // The 29 bytes required above cover these fixed offsets: width at 16, height at 20, depth at 24
  // and colour type at 25.
  ImageHeader header{.format = ImageFormat::png, .width = be32(&b[16]), .height = be32(&b[20])};
  const std::uint8_t depth = b[24], colour = b[25];
  // Depths of 1, 2 and 4 expand to 8 without loss, so among PNG depths only 16 is inexact.
  header.exact_in_8_bits = depth <= 8;
  header.has_alpha = colour == 4 || colour == 6;
  // Looks for tRNS, which gives transparency to pictures whose colour type has no alpha, and stops
  // at the image data because tRNS must come before it. A step adds 12 bytes for length, type and
  // checksum: IHDR at 8 with 13 data bytes leads to 8 + 12 + 13 = 33. The 64-bit length keeps that
  // sum from wrapping.
  for (std::size_t pos = 8; pos + 8 <= b.size();) {
    const std::uint64_t length = be32(&b[pos]);
    if (starts_with(b, "IDAT", pos + 4) || starts_with(b, "IEND", pos + 4)) break;
    if (starts_with(b, "tRNS", pos + 4)) header.has_alpha = true;
    pos += 12 + length;
  }
  return header;
}

// libpng reports faults by a long jump; every object with a destructor lives
// in the caller's frame, built before the jump point is set.
struct PngJob {
  Bytes in;
  std::size_t at = 0;
  // A fixed array because png_fail leaves by a long jump, which would skip the destructor of a
  // local string. Its first byte stays zero until a fault is written.
  char error[200] = {};
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::vector<png_bytep> rows;
  // Runs when decode_png returns, after success and failure alike, so run_png_decode can stop at
  // any stage without freeing anything. Info may still be null when only the first create call
  // worked.
  ~PngJob() {
    if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  }
};

// Called by libpng whenever it wants more input. The position never passes the end of the input,
// so the subtraction cannot wrap, and png_error does not return, so the copy runs only when enough
// bytes remain.
void png_read_bytes(png_structp png, png_bytep out, std::size_t count) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (job->in.size() - job->at < count) png_error(png, "PNG data ends too early");
  std::memcpy(out, job->in.data() + job->at, count);
  job->at += count;
}

// libpng needs an error handler that does not return. The message is saved first, cut to 199
// characters if longer, because the jump lands at setjmp in run_png_decode, where it can no longer
// be reached.
[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->error, sizeof job->error, "%s", message);
  png_longjmp(png, 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

// Fills `out` or leaves the fault in job.error (false).
bool run_png_decode(PngJob& job, Channels channels, DecodedImage& out) {
  // The job's address becomes libpng's error pointer here and its read pointer below, so the job
  // must not move while the structs exist.
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, png_fail, png_ignore_warning);
  if (job.png == nullptr) return false;
  job.info = png_create_info_struct(job.png);
  if (job.info == nullptr) return false;
  // Gives zero on the way in and 1 when png_fail jumps back. A local with a destructor must not be
  // added below this line, since the jump would skip it.
  if (setjmp(png_jmpbuf(job.png))) return false;
  // A damaged file fails rather than decode to a picture it does not hold.
  png_set_benign_errors(job.png, 0);
  png_set_read_fn(job.png, &job, png_read_bytes);
  png_read_info(job.png, job.info);
  const int colour = png_get_color_type(job.png, job.info);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job.png);
  if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(job.png, job.info) < 8)
    png_set_expand_gray_1_2_4_to_8(job.png);
  // Transparency from tRNS becomes a real alpha channel, which the rgb case strips again below.
  // Four channels therefore come out only when the picture has transparency and the caller accepts
  // it.
  if (png_get_valid(job.png, job.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(job.png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(job.png);
  // Reached only when the caller asked for 8 bits: 16-bit samples are scaled, not cut.
  if (png_get_bit_depth(job.png, job.info) == 16) png_set_scale_16(job.png);
  if (channels == Channels::rgb) png_set_strip_alpha(job.png);
  png_set_interlace_handling(job.png);
  // Must follow the conversion requests and precede the getters below, which from here on describe
  // the converted rows. A palette picture 100 pixels wide without tRNS now reports 3 channels, a
  // stride of 300.
  png_read_update_info(job.png, job.info);

  out.width = png_get_image_width(job.png, job.info);
  out.height = png_get_image_height(job.png, job.info);
  out.channels = png_get_channels(job.png, job.info);
  const std::size_t stride = std::size_t{out.width} * out.channels;
  // libpng writes this many bytes through each row pointer, so a larger value than the stride
  // would run into the next row and, at the last one, past the buffer.
  if (png_get_rowbytes(job.png, job.info) != stride) png_error(job.png, "Unexpected PNG row layout");
  out.pixels.resize(stride * out.height);
  // The row pointers are taken once the pixel buffer has its final size, since a later resize
  // could move it. The full set is needed because an interlaced file visits rows in several
  // passes.
  job.rows.resize(out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) job.rows[y] = out.pixels.data() + stride * y;
  png_read_image(job.png, job.rows.data());
  // Reads on to the end of the PNG, so damage after the pixels still fails the decode and an Exif
  // chunk placed there is found below.
  png_read_end(job.png, job.info);

  // The profile and Exif pointers filled in below belong to the info struct and die with it, hence
  // the copies into out.
  png_charp name = nullptr;
  png_bytep profile = nullptr;
  png_uint_32 profile_size = 0;
  int compression = 0;
  if (png_get_iCCP(job.png, job.info, &name, &compression, &profile, &profile_size))
    out.icc.assign(profile, profile + profile_size);
  png_bytep exif = nullptr;
  png_uint_32 exif_size = 0;
  if (png_get_eXIf_1(job.png, job.info, &exif_size, &exif)) out.exif.assign(exif, exif + exif_size);
  return true;
}

core::Result<void> decode_png(Bytes b, Channels channels, DecodedImage& out) {
  PngJob job{.in = b};
  if (!run_png_decode(job, channels, out)) {
    // The message is still empty when a create call returned null without reporting a fault, so
    // that case gets a text of its own.
    return core::fail(job.error[0] != '\0' ? std::string(job.error) : std::string("PNG decoder could not start"));
  }
  return {};
}

// ---- JPEG through TurboJPEG -----------------------------------------------

struct TjHandle {
  tjhandle handle;
  ~TjHandle() {
    if (handle != nullptr) tjDestroy(handle);
  }
};

// Expects facts that scan_jpeg took from the same bytes and check_limits has passed, because the
// pixel buffer is sized from them.
core::Result<void> decode_jpeg(Bytes b, const JpegFacts& facts, DecodedImage& out) {
  TjHandle tj{tjInitDecompress()};
  if (tj.handle == nullptr) return core::fail(tjGetErrorStr2(nullptr));
  auto* data = const_cast<unsigned char*>(b.data());
  // TurboJPEG scales to the size it is given, so it must read the same
  // frame as the scan above, in a colour space RGB holds.
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj.handle, data, b.size(), &width, &height, &subsampling, &colourspace) != 0)
    return core::fail(tjGetErrorStr2(tj.handle));
  if (static_cast<std::uint32_t>(width) != facts.width || static_cast<std::uint32_t>(height) != facts.height)
    return core::fail("JPEG frame does not match its header");
  // Needed even after check_limits, which lets a four-component picture through when the caller
  // asked for reduction to 8 bits.
  if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) return core::fail("Image does not fit 8 bits per channel exactly");
  out.channels = 3;  // whatever was asked: a JPEG has no alpha
  out.width = facts.width;
  out.height = facts.height;
  // Rows are packed at width * 3 bytes; the pitch of 0 passed below tells TurboJPEG to assume just
  // that.
  out.pixels.resize(std::size_t{out.width} * out.height * 3);
  // Any warning (damaged data) stops the decode: a half-decoded picture
  // must never stand in for the file.
  if (tjDecompress2(tj.handle, data, b.size(), out.pixels.data(), static_cast<int>(out.width), 0,
                    static_cast<int>(out.height), TJPF_RGB, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
    return core::fail(tjGetErrorStr2(tj.handle));
  }
  out.exif = facts.exif;
  out.icc = joined_icc(facts);
  return {};
}

// ---- WebP -----------------------------------------------------------------

std::vector<std::uint8_t> webp_chunk(WebPDemuxer* demux, const char* fourcc) {
  std::vector<std::uint8_t> bytes;
  WebPChunkIterator chunk;
  // Chunk numbers start at 1, so this takes the first chunk of that name, and a missing one gives
  // an empty vector. The bytes are copied out before the iterator is released and the caller
  // deletes the demuxer.
  if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
    bytes.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  return bytes;
}

core::Result<void> decode_webp(Bytes b, Channels channels, const ImageHeader& header, DecodedImage& out) {
  out.width = header.width;
  out.height = header.height;
  // This one choice sets the stride, the buffer size and the decoder call, so the three cannot
  // disagree. A 10 x 10 picture with alpha takes 400 bytes as RGBA and 300 as RGB.
  out.channels = channels == Channels::rgb_or_rgba && header.has_alpha ? 4 : 3;
  const std::size_t stride = std::size_t{out.width} * out.channels;
  out.pixels.resize(stride * out.height);
  auto* done = out.channels == 4
                   ? WebPDecodeRGBAInto(b.data(), b.size(), out.pixels.data(), out.pixels.size(), static_cast<int>(stride))
                   : WebPDecodeRGBInto(b.data(), b.size(), out.pixels.data(), out.pixels.size(), static_cast<int>(stride));
  if (done == nullptr) return core::fail("WebP image data could not be decoded");
  WebPData data{b.data(), b.size()};
  // The pixel decoders do not hand out metadata, so the container is read a second time. If no
  // demuxer can be made, both blocks stay empty and the decode still succeeds.
  if (WebPDemuxer* demux = WebPDemux(&data)) {
    out.icc = webp_chunk(demux, "ICCP");
    out.exif = webp_chunk(demux, "EXIF");
    WebPDemuxDelete(demux);
  }
  return {};
}

core::Result<ImageHeader> probe_webp(Bytes b) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(b.data(), b.size(), &features) != VP8_STATUS_OK) return core::fail("WebP header could not be read");
  if (features.width <= 0 || features.height <= 0) return core::fail("WebP header could not be read");
  // exact_in_8_bits keeps its default of true, as WebP holds 8 bits a channel.
  return ImageHeader{.format = ImageFormat::webp,
                     .width = static_cast<std::uint32_t>(features.width),
                     .height = static_cast<std::uint32_t>(features.height),
                     .has_alpha = features.has_alpha != 0};
}

// ---- AVIF -----------------------------------------------------------------

struct AvifDecoder {
  // Null when creation fails, which parse_avif tests before first use. The image reached through
  // the decoder is owned by it and goes when it is destroyed.
  avifDecoder* decoder = avifDecoderCreate();
  ~AvifDecoder() {
    if (decoder != nullptr) avifDecoderDestroy(decoder);
  }
};

std::unexpected<core::Error> avif_failure(const avifDecoder* decoder, avifResult result) {
  // The result's name stands alone unless libavif also left a detail text, which is then added
  // after a colon.
  if (decoder->diag.error[0] != '\0') return core::fail(fmt::format("{}: {}", avifResultToString(result), decoder->diag.error));
  return core::fail(avifResultToString(result));
}

// Parses the boxes only: no picture data is decoded.
core::Result<ImageHeader> parse_avif(AvifDecoder& avif, Bytes b) {
  if (avif.decoder == nullptr) return core::fail("AVIF decoder could not start");
  avif.decoder->ignoreXMP = AVIF_TRUE;
  // libavif keeps a pointer to these bytes, not a copy, and decode_avif still reads through it, so
  // the input must outlive the decoder.
  if (avifResult r = avifDecoderSetIOMemory(avif.decoder, b.data(), b.size()); r != AVIF_RESULT_OK)
    return avif_failure(avif.decoder, r);
  if (avifResult r = avifDecoderParse(avif.decoder); r != AVIF_RESULT_OK) return avif_failure(avif.decoder, r);
  const avifImage* image = avif.decoder->image;
  return ImageHeader{.format = ImageFormat::avif,
                     .width = image->width,
                     .height = image->height,
                     .has_alpha = avif.decoder->alphaPresent != AVIF_FALSE,
                     .exact_in_8_bits = image->depth == 8};
}

bool is_tiff_header(Bytes b) { return starts_with(b, "II*\0") || starts_with(b, "MM\0*"); }

core::Result<void> decode_avif(AvifDecoder& avif, Channels channels, const ImageHeader& header, DecodedImage& out) {
  // On a decoder just prepared by parse_avif this decodes the first frame; later frames of a
  // sequence are not read.
  if (avifResult r = avifDecoderNextImage(avif.decoder); r != AVIF_RESULT_OK) return avif_failure(avif.decoder, r);
  avifImage* image = avif.decoder->image;
  // The limit check was made on the header, so a frame of another size is refused before memory is
  // taken for it. Depth is compared only as 8 bits or not, the one distinction the header keeps.
  if (image->width != header.width || image->height != header.height || (image->depth == 8) != header.exact_in_8_bits)
    return core::fail("AVIF frame does not match its header");
  out.width = image->width;
  out.height = image->height;
  out.channels = channels == Channels::rgb_or_rgba && header.has_alpha ? 4 : 3;
  out.pixels.resize(std::size_t{out.width} * out.height * out.channels);
  avifRGBImage rgb;
  // The defaults take their depth from the image, so 8 must be set afterwards to have deeper
  // samples scaled down. The pixels pointer leads into out's own buffer, so there is no libavif
  // memory to free.
  avifRGBImageSetDefaults(&rgb, image);
  rgb.depth = 8;
  rgb.format = out.channels == 4 ? AVIF_RGB_FORMAT_RGBA : AVIF_RGB_FORMAT_RGB;
  rgb.pixels = out.pixels.data();
  rgb.rowBytes = out.width * out.channels;
  if (avifResult r = avifImageYUVToRGB(image, &rgb); r != AVIF_RESULT_OK) return core::fail(avifResultToString(r));
  out.icc.assign(image->icc.data, image->icc.data + image->icc.size);
  const Bytes exif{image->exif.data, image->exif.size};
  if (is_tiff_header(exif)) out.exif.assign(exif.begin(), exif.end());
  return {};
}

core::Result<void> check_limits(const ImageHeader& header, const ImageLimits& limits, Depth depth) {
  if (header.width == 0 || header.height == 0) return core::fail("Image has no pixels");
  // The product is taken in 64 bits, since 65,536 x 65,536 would wrap to 0 in 32. Both tests
  // matter: 20,000 x 6,000 is within the default side but makes 120,000,000 pixels, over the
  // default 100,000,000.
  if (std::uint64_t{header.width} * header.height > limits.max_pixels || header.width > limits.max_side ||
      header.height > limits.max_side) {
    return core::fail(fmt::format("Image of {}x{} pixels is larger than {} megapixels or {} pixels a side",
                                  header.width, header.height, limits.max_pixels / 1'000'000, limits.max_side));
  }
  // When reduction is allowed the picture passes here, and the format's decoder has to scale it or
  // refuse it.
  if (!header.exact_in_8_bits && depth == Depth::exact) return core::fail("Image does not fit 8 bits per channel exactly");
  return {};
}

// ---- WebP encoding --------------------------------------------------------

std::string_view webp_encode_error(WebPEncodingError error) {
  // The results are string literals, so the view stays valid after the picture is freed.
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY: return "out of memory";
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "out of memory while flushing the bitstream";
    case VP8_ENC_ERROR_NULL_PARAMETER: return "a parameter is missing";
    case VP8_ENC_ERROR_INVALID_CONFIGURATION: return "invalid configuration";
    case VP8_ENC_ERROR_BAD_DIMENSION: return "bad picture dimension";
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW: return "partition 0 is too big";
    case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "partition is too big";
    case VP8_ENC_ERROR_BAD_WRITE: return "picture could not be written";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "file is bigger than 4 GiB";
    case VP8_ENC_ERROR_USER_ABORT: return "encoding was aborted";
    default: return "unknown failure";
  }
}

// The encoded picture with the profile and Exif block as chunks of their own.
core::Result<std::vector<std::uint8_t>> with_metadata(const WebPMemoryWriter& written, const DecodedImage& image) {
  // With nothing to attach, the encoder's output is already a complete file and is copied as it
  // is.
  if (image.icc.empty() && image.exif.empty()) return std::vector<std::uint8_t>(written.mem, written.mem + written.size);
  std::unique_ptr<WebPMux, void (*)(WebPMux*)> mux(WebPMuxNew(), WebPMuxDelete);
  if (!mux) return core::fail("WebP container could not be made");
  const WebPData bitstream{written.mem, written.size};
  // The 0 means the mux refers to this memory without copying it, here and for the chunks below.
  // Both written and image must therefore stay unchanged until the assembly is done.
  if (WebPMuxSetImage(mux.get(), &bitstream, 0) != WEBP_MUX_OK) return core::fail("WebP container refused the picture");
  for (const auto& [fourcc, bytes] : {std::pair{"ICCP", &image.icc}, std::pair{"EXIF", &image.exif}}) {
    const WebPData chunk{bytes->data(), bytes->size()};
    if (!bytes->empty() && WebPMuxSetChunk(mux.get(), fourcc, &chunk, 0) != WEBP_MUX_OK)
      return core::fail(fmt::format("WebP container refused the {} chunk", fourcc));
  }
  // libwebp allocates the assembled file, so it is copied into a vector and then released with
  // WebPDataClear.
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return core::fail("WebP container could not be assembled");
  std::vector<std::uint8_t> out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

}  // namespace

std::optional<ImageFormat> sniff_image_format(Bytes b) {
  if (starts_with(b, "\xFF\xD8\xFF")) return ImageFormat::jpeg;
  if (starts_with(b, kPngSignature)) return ImageFormat::png;
  if (starts_with(b, "RIFF") && starts_with(b, "WEBP", 8)) return ImageFormat::webp;
  // An ISO media "ftyp" box naming AVIF as its major or a compatible brand.
  if (b.size() >= 16 && starts_with(b, "ftyp", 4)) {
    // The box holds its size at 0, the major brand at 8, a minor version at 12 and compatible
    // brands of four bytes each from 16. A box of 24 bytes is searched at 16 and 20. The minimum
    // keeps an overstated size from leading past the input.
    const std::size_t box = std::min<std::size_t>(be32(&b[0]), b.size());
    if (starts_with(b, "avif", 8) || starts_with(b, "avis", 8)) return ImageFormat::avif;
    for (std::size_t at = 16; at + 4 <= box; at += 4) {
      if (starts_with(b, "avif", at) || starts_with(b, "avis", at)) return ImageFormat::avif;
    }
  }
  return std::nullopt;
}

// Uses the same sniffing and header readers as decode_image but applies no limits, so the size of
// a picture too large to decode can still be reported.
core::Result<ImageHeader> probe_image(Bytes bytes) {
  const auto format = sniff_image_format(bytes);
  if (!format) return core::fail(std::string(kUnknownFormat));
  switch (*format) {
    case ImageFormat::jpeg: {
      // Only one or three components of 8 bits count as exact below, so a four-component or 12-bit
      // JPEG does not.
      const JpegFacts facts = TRY(scan_jpeg(bytes));
      return ImageHeader{.format = ImageFormat::jpeg,
                         .width = facts.width,
                         .height = facts.height,
                         .exact_in_8_bits = facts.precision == 8 && (facts.components == 1 || facts.components == 3)};
    }
    case ImageFormat::png: return probe_png(bytes);
    case ImageFormat::webp: return probe_webp(bytes);
    case ImageFormat::avif: {
      AvifDecoder avif;
      return parse_avif(avif, bytes);
    }
  }
  return core::fail(std::string(kUnknownFormat));
}

// The branches share one order: header, limits, pixels. A new format must keep it, since the
// decoders size their buffers from the header without checking it again.
core::Result<DecodedImage> decode_image(Bytes bytes, Channels channels, const ImageLimits& limits, Depth depth) {
  const auto format = sniff_image_format(bytes);
  if (!format) return core::fail(std::string(kUnknownFormat));
  DecodedImage out;
  switch (*format) {
    case ImageFormat::jpeg: {
      const JpegFacts facts = TRY(scan_jpeg(bytes));
      TRY(check_limits(ImageHeader{.width = facts.width,
                                   .height = facts.height,
                                   .exact_in_8_bits = facts.precision == 8 &&
                                                      (facts.components == 1 || facts.components == 3)},
                       limits, depth));
      TRY(decode_jpeg(bytes, facts, out));
      break;
    }
    case ImageFormat::png:
      TRY(check_limits(TRY(probe_png(bytes)), limits, depth));
      TRY(decode_png(bytes, channels, out));
      break;
    case ImageFormat::webp: {
      const ImageHeader header = TRY(probe_webp(bytes));
      TRY(check_limits(header, limits, depth));
      TRY(decode_webp(bytes, channels, header, out));
      break;
    }
    case ImageFormat::avif: {
      // One decoder serves both steps, because decode_avif continues from the state that
      // parse_avif leaves in it.
      AvifDecoder avif;
      const ImageHeader header = TRY(parse_avif(avif, bytes));
      TRY(check_limits(header, limits, depth));
      TRY(decode_avif(avif, channels, header, out));
      break;
    }
  }
  return out;
}

core::Result<std::vector<std::uint8_t>> encode_jpeg(const DecodedImage& image, int quality) {
  TjHandle tj{tjInitCompress()};
  if (tj.handle == nullptr) return core::fail(tjGetErrorStr2(nullptr));
  // A null buffer makes TurboJPEG allocate the output itself, so tjFree must release it after
  // failure as well as after the copy.
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  // The pixel format must match the channel count, since it tells TurboJPEG how many bytes to step
  // per pixel. Quality is clamped below: 0 becomes 1 and 150 becomes 100.
  const int format = image.channels == 4 ? TJPF_RGBA : TJPF_RGB;
  if (tjCompress2(tj.handle, image.pixels.data(), static_cast<int>(image.width), 0, static_cast<int>(image.height),
                  format, &jpeg, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0) != 0) {
    if (jpeg != nullptr) tjFree(jpeg);
    return core::fail(tjGetErrorStr2(tj.handle));
  }
  std::vector<std::uint8_t> out(jpeg, jpeg + size);
  tjFree(jpeg);
  return out;
}

core::Result<std::vector<std::uint8_t>> encode_lossless_webp(const DecodedImage& image, int effort) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) return core::fail("WebP encoder version mismatch");
  config.lossless = 1;
  config.exact = 1;  // keep the colour under transparent pixels too
  // In lossless mode libwebp reads quality as effort, trading time for size without changing
  // pixels. Values outside 0 to 100 are clamped.
  config.quality = static_cast<float>(std::clamp(effort, 0, 100));
  config.thread_level = 1;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return core::fail("WebP encoder version mismatch");
  // Must be set before the import, which would otherwise convert the pixels to YUV and lose
  // exactness.
  picture.use_argb = 1;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  const int stride = static_cast<int>(image.width * image.channels);
  const int imported = image.channels == 4 ? WebPPictureImportRGBA(&picture, image.pixels.data(), stride)
                                           : WebPPictureImportRGB(&picture, image.pixels.data(), stride);
  if (!imported) {
    WebPPictureFree(&picture);
    return core::fail(std::string(webp_encode_error(picture.error_code)));
  }
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  // WebPEncode hands its output to this callback, which appends it to the writer found through
  // custom_ptr. The writer must stay alive until the encode ends.
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = WebPEncode(&config, &picture) != 0;
  const WebPEncodingError error = picture.error_code;
  WebPPictureFree(&picture);
  if (!encoded) {
    WebPMemoryWriterClear(&writer);
    return core::fail(std::string(webp_encode_error(error)));
  }
  // Both paths in with_metadata return a copy, so the writer's memory can be cleared right after,
  // whether or not the container was built.
  auto out = with_metadata(writer, image);
  WebPMemoryWriterClear(&writer);
  return out;
}

}  // namespace solvaro::media
