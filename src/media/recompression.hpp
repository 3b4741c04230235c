// The optional lossless recompression of a stored image: decoded by content,
// encoded as lossless WebP with its colour profile and Exif block, and kept
// only when smaller. Never a failure: the bytes then stay as received.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace solvaro::media {

// The WebP bytes when they are smaller than `bytes`; none otherwise, after a
// "⚠️ Compression skipped for {name}: {reason}" line. Progress lines
// ("📦 …", "✅ …") go to `out` as well.
std::optional<std::string> recompress_as_webp(std::string_view bytes, std::string_view original_name,
                                              std::ostream& out);

// "12.3": a share of `whole` in per cent with one digit after the point.
std::string percent_of(std::size_t part, std::size_t whole);

}  // namespace solvaro::media
