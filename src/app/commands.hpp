// The program's command table: every command the page can call by name.
#pragma once

#include <span>

#include "solvaro/app/command.hpp"

namespace solvaro::app {

std::span<const Command> command_table();

}  // namespace solvaro::app
