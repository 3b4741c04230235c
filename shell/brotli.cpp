/*
 * Unpacks a complete Brotli stream held in memory, draining the decoder through a fixed 64 KiB
 * buffer into a growing string.
 */
#include "shell/brotli.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>

namespace shell {

core::Result<std::string> brotli_decompress(std::string_view packed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return core::fail("brotli: out of memory");

  std::string out;
  size_t available_in = packed.size();
  auto next_in = reinterpret_cast<const uint8_t*>(packed.data());
  std::array<uint8_t, 64 * 1024> chunk;
  for (;;) {
    size_t available_out = chunk.size();
    uint8_t* next_out = chunk.data();
    auto status = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out,
                                                &next_out, nullptr);
    // Appended before the status is looked at, because the call that reports success or an error
    // can also have produced bytes. `available_out` is the unused space: 1,000 left of 65,536
    // means 64,536 bytes are kept.
    out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - available_out);
    switch (status) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        // The whole input was offered from the first call, so a decoder asking for more means the
        // stream ends early; empty input lands here too.
        return core::fail("brotli: truncated input");
      case BROTLI_DECODER_RESULT_ERROR:
        return core::fail(std::string("brotli: ") +
                          BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state.get())));
    }
  }
}

}  // namespace shell
