/*
 * Answers the page's launch-at-login commands from a single desktop file, whose presence is the
 * whole enabled state; nothing is cached between calls. File system errors go back to the page as
 * failures instead of being thrown.
 */
#include "shell/plugins/autostart.hpp"

#include "core/base/atomic_file.hpp"
#include "core/base/autostart_file.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {

namespace fs = std::filesystem;

std::string autostart_command_line(const fs::path& program, std::span<const std::string> args) {
  std::string line = "\"" + program.string() + "\"";
  for (const std::string& a : args) line += " " + a;
  return line;
}

void AutostartPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  static constexpr Route<AutostartPlugin> kRoutes[] = {
      {"is_enabled", &AutostartPlugin::is_enabled},
      {"enable", &AutostartPlugin::enable},
      {"disable", &AutostartPlugin::disable},
  };
  route(*this, "autostart", kRoutes, command, args_json, reply);
}

core::Result<std::string> AutostartPlugin::is_enabled(std::string_view, const Payload&) {
  std::error_code ec;
  // A missing file leaves `ec` clear and gives false. `ec` is set when the status cannot be
  // determined, and that is reported rather than passed off as disabled.
  const bool present = fs::exists(entry_, ec);
  if (ec) return core::fail(ec.message());
  return json(present);
}

core::Result<std::string> AutostartPlugin::enable(std::string_view, const Payload&) {
  std::error_code ec;
  // The directory may not exist yet in a fresh home; one that is already there is no error.
  fs::create_directories(entry_.parent_path(), ec);
  if (ec) return core::fail(ec.message());
  TRY(core::write_file_atomically(
      entry_, core::new_autostart_entry(name_, command_line_),
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read));
  return json(nullptr);
}

core::Result<std::string> AutostartPlugin::disable(std::string_view, const Payload&) {
  std::error_code ec;
  // Removing a file that is not there sets no error, so disabling twice succeeds.
  fs::remove(entry_, ec);
  if (ec) return core::fail(ec.message());
  return json(nullptr);
}

}  // namespace shell::plugins
