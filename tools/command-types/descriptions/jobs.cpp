#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/jobs/job_workflow_commands.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"
#include "solvaro/jobs/placeholder_commands.hpp"
#include "solvaro/jobs/review_commands.hpp"
#include "solvaro/jobs/subcontractor_commands.hpp"

namespace solvaro::jobs {
namespace {

constexpr command::Description kDescriptions[]{
    JOBS_REVIEW_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    JOBS_JOB_WORKFLOW_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    JOBS_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::jobs

namespace solvaro::tools {

std::span<const command::Description> jobs_descriptions() {
  return solvaro::jobs::kDescriptions;
}

}  // namespace solvaro::tools
