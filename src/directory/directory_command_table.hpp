// The company directory's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro {

#define DIRECTORY_LOOKUP_COMMANDS(X) X(directory_lookup, task, directory_lookup)
DIRECTORY_LOOKUP_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kDirectoryLookupCommands{DIRECTORY_LOOKUP_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro
