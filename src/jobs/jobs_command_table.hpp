// The jobs and documents module's slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/jobs/job_workflow_commands.hpp"
#include "solvaro/jobs/placeholder_commands.hpp"
#include "solvaro/jobs/review_commands.hpp"
#include "solvaro/jobs/subcontractor_commands.hpp"

namespace solvaro::jobs {

inline constexpr auto kCommands = command::merge_command_tables(kReviewCommands, kJobWorkflowCommands,
                                                                  kPlaceholderCommands, kSubcontractorCommands);

}  // namespace solvaro::jobs
