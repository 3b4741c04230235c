#include "core/base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "core/base/path_locks.hpp"

namespace core {
namespace {

std::unexpected<Error> system_failure(std::string_view step, const std::filesystem::path& path, int error,
                                      FailureWording wording = FailureWording::step_and_path) {
  if (wording == FailureWording::cause_only) return fail(std::strerror(error));
  return fail(fmt::format("{} {}: {}", step, path.string(), std::strerror(error)));
}

// Writes, flushes and closes `fd` (the open temporary file), then renames
// the temporary file over `path`. `fd` is closed whatever happens.
Result<void> finish_replacement(int fd, const std::filesystem::path& temporary, const std::filesystem::path& path,
                                std::string_view bytes, std::filesystem::perms mode, FailureWording wording) {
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
  // The rename itself lives in the folder: flushed too, it survives a crash.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return system_failure("Failed to replace", path, errno, wording);
  const int synced = ::fsync(dir);
  const int error = errno;
  ::close(dir);
  if (synced != 0) return system_failure("Failed to replace", path, error, wording);
  return {};
}

// Creates the missing folders of `folder`, each private to its owner.
Result<void> create_private_folders(const std::filesystem::path& folder) {
  if (folder.empty() || std::filesystem::is_directory(folder)) return {};
  TRY(create_private_folders(folder.parent_path()));
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return system_failure("Failed to create", folder, errno);
  return {};
}

// Writers of one file in this process take turns over its temporary file
// instead of writing into it at once.
std::mutex& path_mutex(const std::filesystem::path& path) {
  static PathLocks writers;
  return writers.of(path);
}

}  // namespace

Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                   std::filesystem::perms mode, FailureWording wording) {
  if (!path.has_filename()) return fail(fmt::format("Not a file path: {}", path.string()));
  std::filesystem::path temporary = path;
  temporary += ".tmp";

  std::lock_guard turn(path_mutex(path));
  // A temporary file left by a crash goes first; the new one is created
  // afresh, never opened through a link planted in its place.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT)
    return system_failure("Failed to create", temporary, errno, wording);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return system_failure("Failed to create", temporary, errno, wording);
  return finish_replacement(fd, temporary, path, bytes, mode, wording);
}

Result<void> write_shared_file_atomically(const std::filesystem::path& path, std::string_view bytes) {
  if (!path.has_filename()) return fail(fmt::format("Not a file path: {}", path.string()));
  TRY(create_private_folders(path.parent_path()));

  std::lock_guard turn(path_mutex(path));
  std::string pattern = (path.parent_path() / path.stem()).string() + ".XXXXXX.tmp";
  const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
  if (fd < 0) return system_failure("Failed to create", pattern, errno);
  const std::filesystem::path temporary = pattern;
  Result<void> done = finish_replacement(fd, temporary, path, bytes,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         FailureWording::step_and_path);
  if (!done) ::unlink(temporary.c_str());
  return done;
}

}  // namespace core
