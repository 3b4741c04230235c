/*
 * Gathers the descriptions from the four jobs command lists into a single constant array and
 * exposes it as a span.
 */
#include "descriptions.hpp"

#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/description.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/jobs/job_workflow_commands.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"
#include "solvaro/jobs/placeholder_commands.hpp"
#include "solvaro/jobs/review_commands.hpp"
#include "solvaro/jobs/subcontractor_commands.hpp"
#include "solvaro/media/text_list_json.hpp"

namespace solvaro::jobs {
namespace {

// Names inside the expanded macros are looked up from here, in solvaro::jobs, which is why the
// array is not defined beside the accessor in solvaro::tools.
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
