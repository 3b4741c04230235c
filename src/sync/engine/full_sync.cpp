/*
 * Chains a pull onto the answer of a push and sends one reply for both; the inner lambda lets TRY
 * turn either failure into that reply.
 */
#include "solvaro/sync_engine/full_sync.hpp"

#include <utility>

#include "solvaro/sync_engine/pull.hpp"
#include "solvaro/sync_engine/sync_push.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"

namespace solvaro::sync {

// The callback keeps a reference to engine, which must outlive the push.
void full_sync(SyncEngine& engine, command::AnswerOf<FullSyncResult> answer) {
  sync_push(engine, [&engine, answer](core::Result<SyncStatus> pushed) {
    answer.send_result([&]() -> core::Result<FullSyncResult> {
      SyncStatus push = TRY(std::move(pushed));
      const PullResult pull = TRY(sync_from_cloud(engine.sign_in, *engine.db));
      return FullSyncResult{.push = std::move(push), .pull = pull};
    }());
  });
}

SYNC_FULL_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
