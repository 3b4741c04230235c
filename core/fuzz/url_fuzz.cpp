// Hostile addresses through the URL parser: no crash, and whatever parses
// serialises to text that parses back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/base/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto url = core::parse_url(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!url) return 0;
  std::string href = url->href();
  auto again = core::parse_url(href);
  if (!again || again->href() != href) std::abort();
  return 0;
}
