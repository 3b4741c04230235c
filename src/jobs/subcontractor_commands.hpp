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

}  // namespace solvaro::jobs
