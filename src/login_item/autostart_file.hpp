// The launch-at-login entry on Linux: an XDG autostart file whose Exec line
// holds the command line ("--hidden" among its arguments). Only the Exec
// value is read or replaced; every other line of the file is kept as it is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::login_item {

// The Exec value of the "[Desktop Entry]" group with the file format's escapes
// (\s \n \t \r \\) undone. Fails when the group has no Exec key.
[[nodiscard]] core::Result<std::string> read_exec_value(std::string_view desktop_file);

// The file with its Exec value replaced (escaped as the format wants); every
// other line and line break kept. Fails like read_exec_value.
[[nodiscard]] core::Result<std::string> replace_exec_value(std::string_view desktop_file,
                                                           std::string_view exec_value);

// "<config home>/autostart/<product>.desktop", where the config home is
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config. Fails when
// neither can be had.
[[nodiscard]] core::Result<std::filesystem::path> autostart_entry_path(std::string_view product_name,
                                                                       const char* xdg_config_home,
                                                                       const char* home);

}  // namespace solvaro::login_item
