/*
 * Keeps an existing launch-at-login entry pointed at the running program. check_launch_at_login
 * finds out whether the program is an installed copy and calls sync_run_entry, which reads the
 * store, lets plan_run_entry decide and writes only when a new command line comes back. Failures
 * travel up as results and end as one Error line; a change ends as a Warn line.
 */
#include "solvaro/login_item/launch_at_login.hpp"

#include <fmt/format.h>

#include <system_error>

#include "core/base/atomic_file.hpp"
#include "core/base/autostart_file.hpp"
#include "core/base/read_file.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/login_item/run_entry.hpp"

namespace solvaro::login_item {

using core::read_exec_value;
using core::replace_exec_value;
namespace {

// A desktop entry is a few lines; anything far larger is not ours.
constexpr std::size_t kEntryFileCap = 64 * 1024;

}  // namespace

core::Result<std::optional<std::string>> AutostartFileStore::read() {
  const std::optional<std::string> file = TRY(core::read_file(file_, kEntryFileCap));
  // No file means no entry, which is not an error; a file without an Exec key fails further down.
  if (!file) return std::nullopt;
  if (!core::is_valid_utf8(*file)) return core::fail("the autostart entry is not UTF-8 text");
  return TRY(read_exec_value(*file));
}

core::Result<void> AutostartFileStore::write(std::string_view command_line) {
  // The file is read again because the new text is built from all its lines, not just the Exec
  // value. If it has vanished since read(), the write fails and does not create an entry.
  const std::optional<std::string> file = TRY(core::read_file(file_, kEntryFileCap));
  if (!file) return core::fail("the autostart entry has gone");
  const std::string updated = TRY(replace_exec_value(*file, command_line));

  std::error_code ec;
  // The mode is read before the replacement, so that the new file can be given the old one's
  // permissions. If it cannot be read, the owner alone gets read and write.
  const std::filesystem::perms mode = std::filesystem::status(file_, ec).permissions();
  return core::write_file_atomically(
      file_, updated, ec ? std::filesystem::perms::owner_read | std::filesystem::perms::owner_write : mode);
}

bool is_installed_copy(const std::filesystem::path& program, const ExistsFn& exists) {
  // A bare name such as "app" has an empty parent, and the marker would then be looked for in the
  // current folder.
  if (!program.has_parent_path()) return false;
  return exists(program.parent_path() / kInstallMarker);
}

core::Result<std::optional<RunEntryChange>> sync_run_entry(RunEntryStore& store,
                                                           std::string_view program_path,
                                                           bool installed_copy) {
  const std::optional<std::string> current = TRY(store.read());
  const std::optional<std::string> planned = TRY(plan_run_entry(current, program_path, installed_copy));
  if (!planned) return std::nullopt;
  TRY(store.write(*planned));
  // `current` holds a value here, since plan_run_entry plans nothing when there is no entry.
  return RunEntryChange{*current, *planned};
}

std::optional<LogLine> check_launch_at_login(const core::Result<std::filesystem::path>& program,
                                             const ExistsFn& exists, RunEntryStore& store) {
  if (!program) {
    return LogLine{LogLevel::Error,
                   "Launch at login not checked: the app's own path is unknown: " + program.error().message};
  }
  const std::string& path = program->native();
  if (!core::is_valid_utf8(path))
    return LogLine{LogLevel::Error, "Launch at login not checked: the app's path is not UTF-8"};

  const auto synced = sync_run_entry(store, path, is_installed_copy(*program, exists));
  if (!synced) {
    return LogLine{LogLevel::Error, fmt::format("Launch at login not checked: {}: {}", store.location(),
                                                synced.error().message)};
  }
  // The outer result says whether the check failed, the inner optional whether the entry changed.
  if (!*synced) return std::nullopt;
  return LogLine{LogLevel::Warn, fmt::format("Launch at login ran {}; it now runs {}",
                                             (*synced)->old_command_line, (*synced)->new_command_line)};
}

core::Result<std::filesystem::path> running_program_path() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return core::fail(ec.message());
  return path;
}

}  // namespace solvaro::login_item
