#include "core/base/private_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace core {

Result<void> create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path built;
  for (const auto& part : folder) {
    built /= part;
    // Created 0700 from the start: no moment in which another user could look.
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return fail(std::strerror(errno));
  if (!S_ISDIR(info.st_mode)) return fail(std::strerror(ENOTDIR));
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return fail(std::strerror(errno));
  return {};
}

}  // namespace core
