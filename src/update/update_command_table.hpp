// The application update's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::update {

#define UPDATE_COMMANDS(X)                      \
  X(update_check, task, update_check)           \
  X(update_install, task, update_install)       \
  X(update_menu_answer, task, update_menu_answer)
UPDATE_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kCommands{UPDATE_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::update
