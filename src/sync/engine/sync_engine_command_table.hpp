// The sync engine's slice of the command table: the push, the pull, both at
// once, and the queue and status commands.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::sync {

#define SYNC_FULL_COMMANDS(X) X(full_sync, task, full_sync)
SYNC_FULL_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kFullSyncCommands{SYNC_FULL_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SYNC_PULL_COMMANDS(X) X(sync_from_cloud, task, sync_from_cloud)
SYNC_PULL_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kPullCommands{SYNC_PULL_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SYNC_STATUS_COMMANDS(X)                               \
  X(get_sync_status, task, get_sync_status)                   \
  X(clear_sync_queue, task, clear_sync_queue)                 \
  X(retry_refused_uploads, task, retry_refused_uploads)       \
  X(get_job_photo_sync_status, task, get_job_photo_sync_status)
SYNC_STATUS_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kStatusCommands{SYNC_STATUS_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SYNC_PUSH_COMMANDS(X) X(sync_to_cloud, task, sync_to_cloud)
SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kPushCommands{SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_ENTRY)};

inline constexpr auto kSyncEngineCommands =
    command::merge_command_tables(kPushCommands, kFullSyncCommands, kPullCommands, kStatusCommands);

}  // namespace solvaro::sync
