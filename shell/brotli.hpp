// Brotli decompression of packed files.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace shell {

// The unpacked bytes; fails on corrupt or truncated input.
core::Result<std::string> brotli_decompress(std::string_view packed);

}  // namespace shell
