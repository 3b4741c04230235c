// The sync engine's slice of the command table: the push, the pull, both at
// once, and the queue and status commands.
#pragma once

#include <array>

#include "solvaro/command/command.hpp"
#include "solvaro/sync_engine/full_sync.hpp"
#include "solvaro/sync_engine/pull.hpp"
#include "solvaro/sync_engine/status_commands.hpp"
#include "solvaro/sync_engine/sync_engine_commands.hpp"

namespace solvaro::sync {

#define SYNC_PUSH_COMMANDS(X) X(sync_to_cloud, task, sync_to_cloud)

SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_RUNNER)

inline constexpr std::array kPushCommands{SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_ENTRY)};

inline constexpr auto kSyncEngineCommands =
    command::merge_command_tables(kPushCommands, kFullSyncCommands, kPullCommands, kStatusCommands);

}  // namespace solvaro::sync
