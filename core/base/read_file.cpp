#include "core/base/read_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "core/base/unique_fd.hpp"

namespace core {

std::string FileReadFailure::text() const {
  return error == 0 ? std::string("not a regular file") : std::string(std::strerror(error));
}

std::expected<std::string, FileReadFailure> read_regular_file(const std::filesystem::path& path,
                                                              FileReadOptions options) {
  // Non-blocking, or opening a FIFO would wait for a writer; it is refused below.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (options.follow_links ? 0 : O_NOFOLLOW);
  const UniqueFd file(::open(path.c_str(), flags));
  if (!file) return std::unexpected(FileReadFailure{.opening = true, .error = errno});
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return std::unexpected(FileReadFailure{.error = errno});
  if (S_ISDIR(info.st_mode)) return std::unexpected(FileReadFailure{.error = EISDIR});
  if (!S_ISREG(info.st_mode)) return std::unexpected(FileReadFailure{.error = 0});
  if (static_cast<std::uint64_t>(info.st_size) > options.cap)
    return std::unexpected(FileReadFailure{.error = EFBIG});
  std::string bytes;
  // Room for the whole file at once, so a large file is not copied as it grows.
  bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(FileReadFailure{.error = errno});
    if (n == 0) return bytes;
    // The file may have grown since it was measured.
    if (static_cast<std::size_t>(n) > options.cap - bytes.size())
      return std::unexpected(FileReadFailure{.error = EFBIG});
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

Result<std::optional<std::string>> read_file(const std::filesystem::path& path, std::size_t cap) {
  auto bytes = read_regular_file(path, {.cap = cap});
  if (bytes) return std::move(*bytes);
  const FileReadFailure& failure = bytes.error();
  if (failure.opening && failure.error == ENOENT) return std::nullopt;
  if (failure.error == EFBIG) return fail(fmt::format("file is larger than {} bytes", cap));
  return fail(failure.text());
}

}  // namespace core
