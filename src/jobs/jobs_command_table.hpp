// The jobs and documents module's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::jobs {

// Each list macro names its commands once and is expanded with whatever macro is passed as X: here
// to declare runners and to fill an array of entries, and in the matching source file to define
// the runners. The arrays are merged at the end into kCommands. A command added to a list thus
// reaches the declarations, the table and the definitions together.
#define JOBS_REVIEW_COMMANDS(X)                       \
  X(get_photo_validation, task, get_photo_validation) \
  X(list_admin_tasks, task, list_admin_tasks)
JOBS_REVIEW_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kReviewCommands{JOBS_REVIEW_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define JOBS_JOB_WORKFLOW_COMMANDS(X)           \
  X(save_job_workflow, task, save_job_workflow) \
  X(get_job_workflow, task, get_job_workflow)
JOBS_JOB_WORKFLOW_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kJobWorkflowCommands{JOBS_JOB_WORKFLOW_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// The parentheses round the third item keep its commas from splitting the row: the preprocessor
// does not treat angle brackets as a group, so a bare answer_empty<A, B> would count as two
// arguments. The types named there must be known where the runners are defined, not in this
// header.
#define JOBS_PLACEHOLDER_COMMANDS(X)                                                         \
  X(get_document_status, task, (answer_empty<std::optional<Document>, DocumentRef>))         \
  X(upload_document, task, (refuse<kNotImplemented, UploadDocumentArgs>))                    \
  X(list_documents, task, (answer_empty<std::vector<Document>, OwnerFilter>))                \
  X(advance_workflow_stage, task, (refuse<kNotImplemented, AdvanceStageArgs>))               \
  X(get_workflow_status, task, (answer_empty<std::optional<WorkflowInstance>, WorkflowRef>)) \
  X(list_workflows, task, (answer_empty<std::vector<WorkflowInstance>, JobFilter>))          \
  X(get_photo_analysis, task, (answer_empty<std::optional<PhotoAnalysis>, PhotoRef>))        \
  X(list_compliance_photos, task, (answer_empty<std::vector<CompliancePhoto>, JobRef>))      \
  X(upload_compliance_photo, task, (refuse<kNotImplemented, UploadCompliancePhotoArgs>))     \
  X(update_subcontractor_status, task, (refuse<kSubcontractorStatusNotImplemented, SubcontractorStatusArgs>))
JOBS_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kPlaceholderCommands{JOBS_PLACEHOLDER_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// Both rows use answer_empty from the placeholder commands, so a signed-in caller gets none for
// one subcontractor and an empty list for many.
#define JOBS_SUBCONTRACTOR_COMMANDS(X)                                                       \
  X(get_subcontractor, task, (answer_empty<std::optional<Subcontractor>, SubcontractorRef>)) \
  X(list_subcontractors, task, (answer_empty<std::vector<Subcontractor>, SubcontractorFilter>))
JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSubcontractorCommands{JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// The merge happens at compile time. A new list of commands joins the table only when its array is
// added to this call.
inline constexpr auto kCommands = command::merge_command_tables(kReviewCommands, kJobWorkflowCommands,
                                                                  kPlaceholderCommands, kSubcontractorCommands);

}  // namespace solvaro::jobs
