/*
 * Defines the runners for the commands that SYNC_PLACEHOLDER_COMMANDS lists.
 */
#include "solvaro/sync/placeholder_commands.hpp"

namespace solvaro::sync {

SYNC_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
