// The subcontractor commands: the page manages subcontractors against the
// company's cloud services itself, so the native side only checks that
// somebody is signed in (a remembered identity does not count) and answers
// with no data.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/jobs/placeholder_commands.hpp"
#include "solvaro/jobs/subcontractor.hpp"

namespace solvaro::jobs {

struct SubcontractorRef {
  std::string subcontractor_id;
};
constexpr auto json_record(const SubcontractorRef*) {
  return core::json::record<SubcontractorRef>("SubcontractorRef",
                                              SOLVARO_ARG(SubcontractorRef, subcontractor_id));
}
struct SubcontractorFilter {
  std::optional<std::string> status;
};
constexpr auto json_record(const SubcontractorFilter*) {
  return core::json::record<SubcontractorFilter>("SubcontractorFilter",
                                                 SOLVARO_ARG(SubcontractorFilter, status));
}

// The commands of this file, for the table (see solvaro/command/command.hpp).
#define JOBS_SUBCONTRACTOR_COMMANDS(X)                                                       \
  X(get_subcontractor, task, (answer_empty<std::optional<Subcontractor>, SubcontractorRef>)) \
  X(list_subcontractors, task, (answer_empty<std::vector<Subcontractor>, SubcontractorFilter>))
JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSubcontractorCommands{JOBS_SUBCONTRACTOR_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::jobs
