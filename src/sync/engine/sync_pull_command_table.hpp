// The pull's and the upload status commands' slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/sync_engine/pull.hpp"
#include "solvaro/sync_engine/status_commands.hpp"

namespace solvaro::sync {

inline constexpr auto kPullSliceCommands = command::merge_command_tables(kPullCommands, kStatusCommands);

}  // namespace solvaro::sync
