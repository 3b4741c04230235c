// The tray's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::tray {

#define TRAY_COMMANDS(X)                                   \
  X(is_camera_available, inline_call, is_camera_available) \
  X(tray_show_new_leads, inline_call, tray_show_new_leads)
TRAY_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kCommands{TRAY_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::tray
