// Everything the plan checks find in one survey, as the survey view sends it.
#pragma once

#include <cstdint>
#include <vector>

#include "planfold/fabric_checks.hpp"
#include "planfold/floor_lint.hpp"
#include "planfold/model.hpp"

namespace planfold {

// The outside insulation thickness the cill check measures against.
inline constexpr std::int64_t findings_insulation_mm = 100;
// Layers within this of their wall's stated thickness agree with it.
inline constexpr std::int64_t findings_buildup_tolerance_mm = 20;

struct SurveyFindings {
  std::vector<CillFinding> cills_blocking_insulation;
  std::int64_t insulation_mm = findings_insulation_mm;
  std::vector<BuildupConflict> buildup_conflicts;
  std::vector<StoreyArea> exposed_floors;
  std::vector<StoreyArea> exposed_ceilings;
  std::vector<RoofIssue> roof_issues;
  std::int64_t target_loft_insulation_mm = planfold::target_loft_insulation_mm;
  std::vector<RoomIndex> impossible_openings;
  std::vector<RoomIndex> unstated_knee_walls;
  std::vector<RoomOverlap> room_overlaps;
  std::vector<StoreyArea> storey_footprints;
  bool exceeds_rdsap_storey_span = false;
  bool exceeds_rdsap_extension_count = false;
};

// Runs every plan check on the model.
SurveyFindings survey_findings(const SurveyModel& model);

}  // namespace planfold
