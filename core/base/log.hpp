// Logging: standard output plus a rotating file, one level rule for every
// module. Loggers are named by target ("shell::frontend", "hoptane::check").
#pragma once

#include <spdlog/logger.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

struct LogSettings {
  std::filesystem::path folder;
  std::string file_name = "solvaro.log";
  // A file is set aside once it would pass this size; older files beyond
  // `kept_files` are deleted, so the log never grows into one huge file.
  std::size_t max_bytes = 1'000'000;
  std::size_t kept_files = 2;
  bool to_stdout = true;
};

// Sends every logger, existing and future, to standard output and the
// rotating file in `settings.folder` (created when missing).
Result<void> init_logging(const LogSettings& settings);

// Warn for everything; the updater's modules (target prefix "hoptane") at Debug.
spdlog::level::level_enum level_for_target(std::string_view target);

// The logger of `target`, created on first use with the current outputs.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

}  // namespace core
