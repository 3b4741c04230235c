#include "core/base/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace core {

Result<std::optional<std::string>> read_file(const std::filesystem::path& path, std::size_t cap) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    return fail(std::strerror(errno));
  }
  std::string text;
  // Room for the whole file at once, so a large file is not copied as it grows.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    text.reserve(std::min(static_cast<std::size_t>(info.st_size), cap));
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return fail(std::strerror(error));
    }
    if (n == 0) break;
    if (text.size() + static_cast<std::size_t>(n) > cap) {
      ::close(fd);
      return fail(fmt::format("file is larger than {} bytes", cap));
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

}  // namespace core
