// The start-up check of the launch-at-login entry: when an installed copy of
// the program finds an entry that names another path (or an unquoted one),
// it points the entry at itself. It never creates or removes an entry, and it
// never stops the start-up: the outcome is at most one line for the log.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::login_item {

// The four log lines of the check are written under this target.
inline constexpr std::string_view kLogTarget = "solvaro_lib::login_item_windows::windows";

// Beside an installed program the installer leaves this file; a copy run from
// any other folder has none.
inline constexpr std::string_view kInstallMarker = "uninstall.exe";

// Where the entry's command line is kept.
class RunEntryStore {
 public:
  virtual ~RunEntryStore() = default;
  // The command line, or none when there is no entry.
  virtual core::Result<std::optional<std::string>> read() = 0;
  virtual core::Result<void> write(std::string_view command_line) = 0;
  // Names the entry in log lines.
  [[nodiscard]] virtual std::string location() const = 0;
};

// The XDG autostart file of the product; its Exec line is the command line.
class AutostartFileStore final : public RunEntryStore {
 public:
  explicit AutostartFileStore(std::filesystem::path file) : file_(std::move(file)) {}
  core::Result<std::optional<std::string>> read() override;
  // Replaces the Exec line through a temporary file and a rename.
  core::Result<void> write(std::string_view command_line) override;
  [[nodiscard]] std::string location() const override { return file_.string(); }

 private:
  std::filesystem::path file_;
};

using ExistsFn = std::function<bool(const std::filesystem::path&)>;

// True when the program's folder holds the install marker; false for a path
// without a folder.
[[nodiscard]] bool is_installed_copy(const std::filesystem::path& program, const ExistsFn& exists);

struct RunEntryChange {
  std::string old_command_line;
  std::string new_command_line;
  friend bool operator==(const RunEntryChange&, const RunEntryChange&) = default;
};

// Reads, plans and, when the plan says so, writes the entry. None when nothing
// changed; the store's or the plan's failure text otherwise.
[[nodiscard]] core::Result<std::optional<RunEntryChange>> sync_run_entry(RunEntryStore& store,
                                                                         std::string_view program_path,
                                                                         bool installed_copy);

enum class LogLevel { Error, Warn };

struct LogLine {
  LogLevel level;
  std::string text;
  friend bool operator==(const LogLine&, const LogLine&) = default;
};

// The whole check for the running program's path (or why it is unknown).
// Returns the line to log, or none when nothing changed.
[[nodiscard]] std::optional<LogLine> check_launch_at_login(const core::Result<std::filesystem::path>& program,
                                                           const ExistsFn& exists, RunEntryStore& store);

// The path the system would start: the target of /proc/self/exe.
[[nodiscard]] core::Result<std::filesystem::path> running_program_path();

}  // namespace solvaro::login_item
