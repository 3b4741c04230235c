// Reading a whole regular file into memory, bounded: the one reader of the
// files the program and the page's file plugin read whole (settings,
// registry, identity, desktop entries, picked files).
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace core {

// Why a whole-file read stopped.
struct FileReadFailure {
  bool opening = false;                    // the file could not be opened, else it could not be read
  int error = 0;                           // the errno value; EFBIG past the cap; 0: not a regular file
  [[nodiscard]] std::string text() const;  // the system's text, or "not a regular file"
};

struct FileReadOptions {
  std::size_t cap = 0;       // larger files fail with EFBIG, so a stray huge file cannot exhaust memory
  bool follow_links = true;  // false: a symbolic link fails with ELOOP
};

// The bytes of the regular file at `path`. Anything else (a FIFO, a device,
// a socket) is refused at once, never read: a FIFO would block the reader
// until some writer came.
std::expected<std::string, FileReadFailure> read_regular_file(const std::filesystem::path& path,
                                                              FileReadOptions options);

// The bytes of the file at `path`, or none when no file is there. Fails with
// the system's text ("Permission denied", "Is a directory"), "not a regular
// file", or "file is larger than {cap} bytes".
Result<std::optional<std::string>> read_file(const std::filesystem::path& path, std::size_t cap);

}  // namespace core
