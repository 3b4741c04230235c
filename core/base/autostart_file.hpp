// XDG autostart entries: the desktop file the session starts at login, whose
// Exec line holds the command line. Only the Exec value is read or replaced;
// every other line of an existing file is kept as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

// The Exec value of the "[Desktop Entry]" group with the file format's escapes
// (\s \n \t \r \\) undone. Fails when the group has no Exec key.
[[nodiscard]] Result<std::string> read_exec_value(std::string_view desktop_file);

// The file with its Exec value replaced (escaped as the format wants); every
// other line and line break kept. Fails like read_exec_value.
[[nodiscard]] Result<std::string> replace_exec_value(std::string_view desktop_file,
                                                     std::string_view exec_value);

// A fresh entry named `name` that runs `exec_value`.
[[nodiscard]] std::string new_autostart_entry(std::string_view name, std::string_view exec_value);

// "<config home>/autostart/<product>.desktop", where the config home is
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config. Fails when
// neither can be had.
[[nodiscard]] Result<std::filesystem::path> autostart_entry_path(std::string_view product_name,
                                                                 const char* xdg_config_home,
                                                                 const char* home);

}  // namespace core
