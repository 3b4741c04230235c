/*
 * Recodes one image and hands the result over only when it came out smaller. try_webp chains
 * decoding, encoding and the size check, each ending in a failure with its own reason;
 * recompress_as_webp turns such a failure into one log line and an empty answer, so its callers
 * deal with bytes or none and never with an error.
 */
#include "solvaro/media/recompression.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/result.hpp"
#include "solvaro/media/image_codec.hpp"

namespace solvaro::media {
namespace {

void say(std::ostream& out, const std::string& line) {
  core::console_line(out, "solvaro::media", spdlog::level::info, line);
}

core::Result<std::string> try_webp(std::string_view bytes, std::string_view name, std::ostream& out) {
  auto image = decode_image(as_bytes(bytes));
  if (!image) return core::fail("Failed to load image for compression: " + image.error().message);
  auto webp = encode_lossless_webp(*image);
  if (!webp) return core::fail("Failed to encode WebP: " + webp.error().message);
  // The percentage is the share that remains, not the share saved: 1000 bytes becoming 800 shows
  // 80.0%.
  say(out, fmt::format("📦 Compression: {} bytes → {} bytes ({}%)", bytes.size(), webp->size(),
                       percent_of(webp->size(), bytes.size())));
  // An equal size counts as no gain, so 1000 bytes that stay 1000 keep the original.
  if (webp->size() >= bytes.size()) {
    say(out, "⚠️ Compression increased size, keeping original");
    return core::fail("Compression would increase file size");
  }
  say(out, fmt::format("✅ Compressed {} → {} bytes ({}% of original)", core::log_text(name), webp->size(),
                       percent_of(webp->size(), bytes.size())));
  return std::string(webp->begin(), webp->end());
}

}  // namespace

// Both sizes become doubles before the division, which would otherwise cut 1 of 8 to 0 instead of
// giving "12.5". An empty whole gives "0.0", and a part larger than the whole goes past 100: 1200
// of 1000 is "120.0".
std::string percent_of(std::size_t part, std::size_t whole) {
  return fmt::format("{:.1f}", whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole) * 100.0);
}

std::optional<std::string> recompress_as_webp(std::string_view bytes, std::string_view original_name,
                                              std::ostream& out) {
  auto webp = try_webp(bytes, original_name, out);
  if (webp) return std::move(*webp);
  say(out, fmt::format("⚠️ Compression skipped for {}: {}", core::log_text(original_name), webp.error().message));
  return std::nullopt;
}

}  // namespace solvaro::media
