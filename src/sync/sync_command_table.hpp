// The jobs and synchronisation module's slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/sync/job_workflow_commands.hpp"
#include "solvaro/sync/placeholder_commands.hpp"
#include "solvaro/sync/review_commands.hpp"
#include "solvaro/sync/subcontractor_commands.hpp"

namespace solvaro::sync {

inline constexpr auto kCommands = command::merge_command_tables(kReviewCommands, kJobWorkflowCommands,
                                                                  kPlaceholderCommands, kSubcontractorCommands);

}  // namespace solvaro::sync
