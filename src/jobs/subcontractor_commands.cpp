#include "solvaro/jobs/subcontractor_commands.hpp"

namespace solvaro::jobs {

JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
