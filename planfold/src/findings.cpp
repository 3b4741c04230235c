/*
 * Gathers the result of each separate plan check into one SurveyFindings; the checks read only the
 * model, so their order does not matter.
 */
#include "planfold/findings.hpp"

namespace planfold {

SurveyFindings survey_findings(const SurveyModel& model) {
  SurveyFindings findings;
  // The same constant fills the result's insulation_mm, so the thickness tested and the thickness
  // reported stay equal.
  findings.cills_blocking_insulation = cills_blocking_insulation(model, findings_insulation_mm);
  findings.buildup_conflicts = buildup_conflicts(model, findings_buildup_tolerance_mm);
  findings.exposed_floors = exposed_floors(model);
  findings.exposed_ceilings = exposed_ceilings(model);
  findings.roof_issues = roof_issues(model);
  findings.impossible_openings = impossible_openings(model);
  findings.unstated_knee_walls = unstated_knee_walls(model);
  findings.room_overlaps = room_overlaps(model);
  findings.storey_footprints = storey_footprints(model);
  findings.exceeds_rdsap_storey_span = exceeds_rdsap_storey_span(model);
  findings.exceeds_rdsap_extension_count = exceeds_rdsap_extension_count(model);
  return findings;
}

}  // namespace planfold
