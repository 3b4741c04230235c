// Turns per file: one mutex per path (absolute, normalised), so the threads
// of this process that change one file do so one after the other. Each table
// is its own set of turns; a table only grows, by one entry per distinct file.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace core {

class PathLocks {
 public:
  std::mutex& of(const std::filesystem::path& path);

 private:
  std::mutex table_mutex_;
  std::map<std::string, std::unique_ptr<std::mutex>> table_;
};

}  // namespace core
