/*
 * Passes the page's push request to sync_push and its result back.
 */
#include "solvaro/sync_engine/sync_engine_commands.hpp"

#include "solvaro/sync_engine/sync_engine_command_table.hpp"
#include "solvaro/sync_engine/sync_push.hpp"

namespace solvaro::sync {

void sync_to_cloud(SyncEngine& engine, command::AnswerOf<SyncStatus> answer) {
  // The callback keeps its own copy of the answer, as it may run after this function returns.
  sync_push(engine, [answer](core::Result<SyncStatus> status) { answer.send_result(std::move(status)); });
}

SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
