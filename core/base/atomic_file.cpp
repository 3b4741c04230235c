#include "core/base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fmt/format.h>

namespace core {
namespace {

std::unexpected<Error> system_failure(std::string_view step, const std::filesystem::path& path, int error,
                                      FailureWording wording) {
  if (wording == FailureWording::cause_only) return fail(std::strerror(error));
  return fail(fmt::format("{} {}: {}", step, path.string(), std::strerror(error)));
}

// One lock per target path: two writers of one file in this process take
// turns over its temporary file instead of writing into it at once.
std::shared_ptr<std::mutex> path_lock(const std::filesystem::path& path) {
  static std::mutex guard;
  static std::map<std::string, std::weak_ptr<std::mutex>> locks;
  std::lock_guard held(guard);
  auto& slot = locks[path.string()];
  auto lock = slot.lock();
  if (!lock) {
    lock = std::make_shared<std::mutex>();
    slot = lock;
  }
  return lock;
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   std::filesystem::perms mode, FailureWording wording) {
  if (!path.has_filename()) return fail(fmt::format("Not a file path: {}", path.string()));
  std::filesystem::path temporary = path;
  temporary += ".tmp";

  const auto lock = path_lock(path);
  std::lock_guard held(*lock);
  // A temporary file left by a crash goes first; the new one is created
  // afresh, never opened through a link planted in its place.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
    return system_failure("Failed to create", temporary, errno, wording);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return system_failure("Failed to create", temporary, errno, wording);
  // The mode asked for, whatever the process's file-creation mask.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int error = errno;
    ::close(fd);
    return system_failure("Failed to create", temporary, error, wording);
  }
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return system_failure("Failed to write", temporary, error, wording);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return system_failure("Failed to write", temporary, error, wording);
  }
  if (::close(fd) != 0) return system_failure("Failed to write", temporary, errno, wording);
  if (std::rename(temporary.c_str(), path.c_str()) != 0)
    return system_failure("Failed to replace", path, errno, wording);
  return {};
}

}  // namespace core
