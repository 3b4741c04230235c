// Logging: standard output plus a rotating file, one level rule for every
// module. Loggers are named by target ("shell::frontend", "hoptane::check").
// The folder is private (0700) and every log file 0600 from its first byte.
#pragma once

#include <spdlog/logger.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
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
// rotating file in `settings.folder`. Missing folders are created 0700 and the
// log folder itself is made 0700.
Result<void> init_logging(const LogSettings& settings);

// Warn for everything; the updater's modules (target prefix "hoptane") at Debug.
spdlog::level::level_enum level_for_target(std::string_view target);

// The logger of `target`, created on first use with the current outputs.
std::shared_ptr<spdlog::logger> logger(std::string_view target);

// A line the program prints as it stands for the user at a terminal: written
// with its line break to `console` and flushed, one thread's line at a time,
// then handed to the log file (never a second time to standard output) as
// `target`'s line at `level`, under the level rule. In the file, control
// characters are escaped as in log_text.
void console_line(std::ostream& console, std::string_view target, spdlog::level::level_enum level,
                  std::string_view line);

// Text that came from outside (a page, a file, a server) as it may appear in
// a log line: control characters become "\n", "\r", "\t" or "\xNN" and a
// backslash is doubled, so such text can neither start a line nor pass for
// an escape.
std::string log_text(std::string_view outside);

// "jo***@example.com": two characters of the local part, so log lines do not
// carry whole addresses. No "@", or "@" first: "***".
std::string mask_email(std::string_view email);

// Lets one line through per `window` for a warning an outsider can provoke at
// will; the next line after the window carries how many were held back.
class LogThrottle {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  explicit LogThrottle(std::chrono::steady_clock::duration window, Clock now = std::chrono::steady_clock::now);

  // The number of occurrences held back since the last line written when a
  // line is to be written now; nothing when this one is held back too.
  std::optional<std::uint64_t> admit();

  // Writes `line` as a warning of `target` when admitted, followed by the
  // count of lines held back since the last one.
  void warn(std::string_view target, std::string_view line);

 private:
  std::chrono::steady_clock::duration window_;
  Clock now_;
  std::mutex lock_;
  std::optional<std::chrono::steady_clock::time_point> last_;
  std::uint64_t held_ = 0;
};

}  // namespace core
