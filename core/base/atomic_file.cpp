#include "core/base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace core {
namespace {

std::unexpected<Error> system_failure(std::string_view step, const std::filesystem::path& path, int error) {
  return fail(fmt::format("{} {}: {}", step, path.string(), std::strerror(error)));
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   std::filesystem::perms mode) {
  if (!path.has_filename()) return fail(fmt::format("Not a file path: {}", path.string()));
  std::filesystem::path temporary = path;
  temporary += ".tmp";

  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return system_failure("Failed to create", temporary, errno);
  // An older temporary file may carry a wider mode than the one asked for.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int error = errno;
    ::close(fd);
    return system_failure("Failed to create", temporary, error);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return system_failure("Failed to write", temporary, error);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return system_failure("Failed to write", temporary, error);
  }
  if (::close(fd) != 0) return system_failure("Failed to write", temporary, errno);
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    return system_failure("Failed to replace", path, errno);
  return {};
}

}  // namespace core
