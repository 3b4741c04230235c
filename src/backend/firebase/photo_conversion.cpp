/*
 * Gives the upload JPEG bytes: input that already starts like a JPEG is handed on by reference,
 * and other images are decoded and encoded anew.
 */
#include "solvaro/backend/firebase/photo_conversion.hpp"

#include <fmt/format.h>

#include "solvaro/media/image_codec.hpp"

namespace solvaro::backend::firebase {

core::Result<JpegPhoto> ensure_jpeg(std::span<const std::uint8_t> photo) {
  // The length is tested first so that the three indexes stay inside the span; shorter input goes
  // to the decoder.
  if (photo.size() >= 3 && photo[0] == 0xFF && photo[1] == 0xD8 && photo[2] == 0xFF) {
    return JpegPhoto::passed_through(photo);
  }
  auto image = media::decode_image(photo, media::Channels::rgb, {}, media::Depth::reduce_to_8_bits);
  if (!image) {
    return core::fail(
        fmt::format("the photo is not a JPEG and could not be converted to one ({})", image.error().message));
  }
  // Emptied before encoding so that the image carries no colour profile or EXIF data into the
  // JPEG.
  image->icc.clear();
  image->exif.clear();
  auto jpeg = media::encode_jpeg(*image, kUploadJpegQuality);
  if (!jpeg) return core::fail(fmt::format("the photo could not be converted to JPEG ({})", jpeg.error().message));
  return JpegPhoto::converted(*std::move(jpeg));
}

}  // namespace solvaro::backend::firebase
