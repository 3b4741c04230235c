// Reading a whole file into memory, bounded: the one reader of the small
// files the program keeps (settings, registry, identity, desktop entries).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace core {

// The bytes of the file at `path`, or none when no file is there. Fails with
// the system's text ("Permission denied", "Is a directory") or "file is
// larger than {cap} bytes", so a stray huge file cannot exhaust memory.
Result<std::optional<std::string>> read_file(const std::filesystem::path& path, std::size_t cap);

}  // namespace core
