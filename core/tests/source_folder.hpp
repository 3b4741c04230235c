// The folder of the calling test's source file, for the data files kept
// beside it. The compiler is given the file's absolute name, or a name
// relative to the build folder when the compiler cache has a base folder.
#pragma once

#include <filesystem>

namespace core::testing {

inline std::filesystem::path source_folder(const char* file = __builtin_FILE()) {
  std::filesystem::path path(file);
  if (path.is_relative()) path = std::filesystem::path(SOLVARO_BUILD_DIR) / path;
  return path.lexically_normal().parent_path();
}

}  // namespace core::testing
