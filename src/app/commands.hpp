// The program's command table: every command the page can call by name, the
// modules' slices merged.
#pragma once

#include <span>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::app {

std::span<const command::Command> command_table();

}  // namespace solvaro::app
