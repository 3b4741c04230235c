// Any bytes through the header probe and every decoder: no crash, no read
// past the input, and a decode never gives more pixels than its header said
// or than the limit allows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "solvaro/media/image_codec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace solvaro::media;
  const Bytes bytes(data, size);
  // Small enough that a bomb costs milliseconds, not seconds.
  const ImageLimits limits{.max_pixels = 1'000'000, .max_side = 4096};
  auto header = probe_image(bytes);
  for (Channels channels : {Channels::rgb, Channels::rgb_or_rgba}) {
    auto image = decode_image(bytes, channels, limits);
    if (!image) continue;
    if (!header || image->width != header->width || image->height != header->height) std::abort();
    if (std::uint64_t{image->width} * image->height > limits.max_pixels) std::abort();
    if (image->pixels.size() != std::size_t{image->width} * image->height * image->channels) std::abort();
    if (channels == Channels::rgb && image->channels != 3) std::abort();
  }
  return 0;
}
