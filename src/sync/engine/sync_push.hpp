// The push of the signed-in company's sync queue: serialised by the sync
// lock, it uploads the pending job photos and answers the push's report.
#pragma once

#include <functional>

#include "core/base/result.hpp"
#include "solvaro/sync/sync_status.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"

namespace solvaro::sync {

// Called exactly once with the report or the failure's text; on the caller's
// thread when the lock was free, else where the engine's post runs it.
using PushDone = std::function<void(core::Result<SyncStatus>)>;

// Fails at once with the session guard's text when nobody is signed in.
// Otherwise waits for the sync lock without holding a thread, then answers
// the report of a push of the same company that began after this call asked,
// or pushes itself.
void sync_push(SyncEngine& engine, PushDone done);

}  // namespace solvaro::sync
