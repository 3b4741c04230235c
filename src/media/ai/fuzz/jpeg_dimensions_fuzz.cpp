// Any bytes through the JPEG size walk and the stored-photo size rules: no
// crash and no read past the input (the sanitizers watch), and a size found
// only in data that starts with the start-of-image marker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "solvaro/media/ai/image_dimensions.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace solvaro::media::ai;
  const std::span<const std::uint8_t> bytes(data, size);
  if (jpeg_dimensions(bytes) && (size < 12 || data[0] != 0xFF || data[1] != 0xD8)) std::abort();
  (void)stored_image_dimensions("image/jpeg", bytes);
  (void)stored_image_dimensions("image/png", bytes);
  return 0;
}
