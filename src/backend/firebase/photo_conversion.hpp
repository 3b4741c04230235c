// The verified upload always stores a JPEG ("image/jpeg" under a ".jpg"
// name). A JPEG goes as it is, by reference; anything the image codec reads
// is converted: 8-bit RGB, alpha dropped (not blended), full size, quality
// 92, no metadata carried over.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace solvaro::backend::firebase {

inline constexpr int kUploadJpegQuality = 92;

// The bytes to send: the caller's own (which must outlive this) or new ones.
class JpegPhoto {
 public:
  static JpegPhoto passed_through(std::span<const std::uint8_t> jpeg) { return JpegPhoto(jpeg, {}); }
  static JpegPhoto converted(std::vector<std::uint8_t> jpeg) { return JpegPhoto({}, std::move(jpeg)); }

  [[nodiscard]] bool was_converted() const { return !converted_.empty(); }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return was_converted() ? converted_ : input_; }
  [[nodiscard]] std::string_view text() const {
    const auto b = bytes();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }

 private:
  JpegPhoto(std::span<const std::uint8_t> input, std::vector<std::uint8_t> converted)
      : input_(input), converted_(std::move(converted)) {}
  std::span<const std::uint8_t> input_;
  std::vector<std::uint8_t> converted_;
};

// Bytes beginning FF D8 FF pass unchanged, whatever follows. Anything else
// is decoded by its content (above 100 megapixels or 65,535 pixels a side
// refused from the header) and fails with "the photo is not a JPEG and could
// not be converted to one ({codec's text})" or "the photo could not be
// converted to JPEG ({codec's text})".
core::Result<JpegPhoto> ensure_jpeg(std::span<const std::uint8_t> photo);

}  // namespace solvaro::backend::firebase
