#include "solvaro/jobs/placeholder_commands.hpp"

namespace solvaro::jobs {

JOBS_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::jobs
