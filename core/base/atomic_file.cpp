#include "core/base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace core {
namespace {

Result<void> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) return fail(std::strerror(errno));
  return {};
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& file, std::string_view bytes,
                                   std::filesystem::perms mode) {
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(fmt::format("could not write {}: {}", file.string(), std::strerror(errno)));
  Result<void> written = write_all(fd, bytes);
  if (written && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) written = fail(std::strerror(errno));
  if (::close(fd) != 0 && written) written = fail(std::strerror(errno));
  if (written && ::rename(temp.c_str(), file.c_str()) != 0) written = fail(std::strerror(errno));
  if (!written) {
    ::unlink(temp.c_str());
    return fail(fmt::format("could not write {}: {}", file.string(), written.error().message));
  }
  return {};
}

}  // namespace core
