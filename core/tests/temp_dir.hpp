// A fresh folder of a unique name for one test, removed afterwards, so two
// runs on one machine never meet in the same folder. Every layer's tests use
// this one.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace core::testing {

struct TempDir {
  std::filesystem::path path;

  TempDir() {
    // Memory-backed when the machine has it: real files, without waiting on the disk's syncs.
    std::error_code no_shm;
    const auto base = std::filesystem::is_directory("/dev/shm", no_shm) && ::access("/dev/shm", W_OK) == 0
                          ? std::filesystem::path("/dev/shm")
                          : std::filesystem::temp_directory_path();
    std::string pattern = (base / "solvaro-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", base,
                                              std::error_code(errno, std::generic_category()));
    path = pattern;
  }
  // Never throws: a helper process may still be writing into the folder, and
  // a test may have taken its own rights away.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path write(const std::string& relative, const std::string& body) const {
    auto file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << body;
    return file;
  }
};

}  // namespace core::testing
