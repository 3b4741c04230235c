// The synchronisation engine's slice of the command table.
#pragma once

#include <array>

#include "solvaro/command/command.hpp"
#include "solvaro/sync_engine/sync_engine_commands.hpp"

namespace solvaro::sync {

#define SYNC_ENGINE_COMMANDS(X) X(sync_to_cloud, task, sync_to_cloud)

SYNC_ENGINE_COMMANDS(SOLVARO_COMMAND_RUNNER)

inline constexpr std::array kSyncEngineCommands{SYNC_ENGINE_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::sync
