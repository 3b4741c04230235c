/*
 * Defines the runners for the placeholder rows of the command table.
 */
#include "solvaro/jobs/placeholder_commands.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"

namespace solvaro::jobs {

JOBS_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
