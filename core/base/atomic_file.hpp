// Whole-file replacement that readers never see half done.
#pragma once

#include <filesystem>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

// Writes `bytes` to a fresh temporary file beside `file` with `mode`, then
// renames it over `file`. On failure `file` is untouched and the temporary
// file is gone.
[[nodiscard]] Result<void> write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                                 std::filesystem::perms mode);

}  // namespace core
