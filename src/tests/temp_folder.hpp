// A fresh folder of a unique name per use, removed afterwards, so two runs on
// one machine never meet in the same folder.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace solvaro::testing {

class TempFolder {
 public:
  TempFolder() {
    // Memory-backed when the machine has it: real files, without waiting on the disk's syncs.
    std::error_code no_shm;
    const auto base = std::filesystem::is_directory("/dev/shm", no_shm) && ::access("/dev/shm", W_OK) == 0
                          ? std::filesystem::path("/dev/shm")
                          : std::filesystem::temp_directory_path();
    std::string pattern = (base / "solvaro-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw std::filesystem::filesystem_error("mkdtemp", base,
                                              std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~TempFolder() {
    // A test may have taken its own rights away; removal never throws.
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace solvaro::testing
