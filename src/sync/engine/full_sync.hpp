// A push and then a pull, as the page asks for both at once.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/sync_engine/full_sync_result.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"

namespace solvaro::sync {

// Pushes (waiting for the sync lock without holding a worker), then pulls
// without the lock and answers both reports. A failed push rejects with its
// text and nothing is pulled; a failed pull rejects with its own, the push's
// effects staying.
void full_sync(SyncEngine& engine, command::AnswerOf<FullSyncResult> answer);

}  // namespace solvaro::sync
