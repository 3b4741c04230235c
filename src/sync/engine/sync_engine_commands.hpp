// The push as the page asks for it.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/sync/sync_status.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"

namespace solvaro::sync {

// Answers the push's report, or rejects with its failure text; waits for
// the sync lock without holding a worker.
void sync_to_cloud(SyncEngine& engine, command::AnswerOf<SyncStatus> answer);

}  // namespace solvaro::sync
