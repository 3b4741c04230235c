/*
 * Defines the runners for the two subcontractor rows, both answered by answer_empty.
 */
#include "solvaro/jobs/subcontractor_commands.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"

namespace solvaro::jobs {

JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
