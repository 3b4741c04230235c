// Any text the strict decoder accepts must be exactly what the encoder writes
// for its bytes, in both forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/base64.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto form : {core::kBase64Standard, core::kBase64UrlNoPad}) {
    auto bytes = core::base64_decode(text, form);
    if (bytes && core::base64_encode(*bytes, form) != text) std::abort();
  }
  return 0;
}
