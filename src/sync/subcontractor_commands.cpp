/*
 * Defines the runners for the commands that SYNC_SUBCONTRACTOR_COMMANDS lists.
 */
#include "solvaro/sync/subcontractor_commands.hpp"

namespace solvaro::sync {

SYNC_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
