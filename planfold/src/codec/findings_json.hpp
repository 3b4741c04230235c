// The plan checks as the page receives them (the "findings" of the survey
// view): every key written, an absent value as null; a room and index pair
// is ["room",n].
#pragma once

#include "core/json/record.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/fabric_checks.hpp"
#include "planfold/findings.hpp"
#include "planfold/floor_lint.hpp"

namespace planfold {

constexpr auto json_words(const RoofIssueKind*) {
  // The word list carries no values, so its order has to follow the enumerators of RoofIssueKind.
  return codec_detail::words_in_order<RoofIssueKind>(roof_issue_kind_words);
}

constexpr auto json_record(const RoomOverlap*) {
  using core::json::field;
  // Two room keys share one storey key, so an overlap is described within a single storey.
  return core::json::record<RoomOverlap>(
      "RoomOverlap", field("room_a", &RoomOverlap::room_a), field("room_b", &RoomOverlap::room_b),
      field("storey", &RoomOverlap::storey), field("overlap_m2", &RoomOverlap::overlap_m2));
}

constexpr auto json_record(const StoreyArea*) {
  using core::json::field;
  // The storey alone does not say which area this is; building_part goes with it.
  return core::json::record<StoreyArea>(
      "StoreyArea", field("building_part", &StoreyArea::building_part), field("storey", &StoreyArea::storey),
      field("area_m2", &StoreyArea::area_m2), field("provisional", &StoreyArea::provisional));
}

constexpr auto json_record(const CillFinding*) {
  using core::json::field;
  // The opening comes with its room, as an opening index means nothing outside the room whose list
  // it counts in.
  return core::json::record<CillFinding>(
      "CillFinding", field("room_id", &CillFinding::room_id), field("opening_idx", &CillFinding::opening_idx),
      field("opening_id", &CillFinding::opening_id), field("wall_idx", &CillFinding::wall_idx),
      field("projection_mm", &CillFinding::projection_mm), field("shortfall_mm", &CillFinding::shortfall_mm),
      field("stated", &CillFinding::stated));
}

constexpr auto json_record(const BuildupConflict*) {
  using core::json::field;
  // Both thicknesses are sent but their difference is not: with 300 stated and 285 in layers, the
  // reader works out the 15 mm itself.
  return core::json::record<BuildupConflict>(
      "BuildupConflict", field("room_id", &BuildupConflict::room_id),
      field("wall_idx", &BuildupConflict::wall_idx),
      field("stated_thickness_mm", &BuildupConflict::stated_thickness_mm),
      field("layers_thickness_mm", &BuildupConflict::layers_thickness_mm));
}

constexpr auto json_record(const RoofIssue*) {
  using core::json::field;
  // One table serves every kind of issue, so the pitch keys and the insulation keys are present
  // whatever the kind.
  return core::json::record<RoofIssue>(
      "RoofIssue", field("building_part", &RoofIssue::building_part), field("kind", &RoofIssue::kind),
      field("pitch_deg", &RoofIssue::pitch_deg), field("minimum_pitch_deg", &RoofIssue::minimum_pitch_deg),
      field("covering", &RoofIssue::covering), field("insulation_mm", &RoofIssue::insulation_mm),
      field("target_mm", &RoofIssue::target_mm), field("rooms_affected", &RoofIssue::rooms_affected));
}

constexpr auto json_record(const SurveyFindings*) {
  using core::json::field;
  using F = SurveyFindings;
  // The nested findings name no codec: the table is picked by type, which is why the tables stand
  // in the namespace of their types. A field given omit_if_none here would leave the reader
  // without a key where it expects null. The key strings are what the page depends on; renaming a
  // C++ member leaves the JSON as it was, while renaming a string changes it.
  return core::json::record<F>(
      "SurveyFindings", field("cills_blocking_insulation", &F::cills_blocking_insulation),
      field("insulation_mm", &F::insulation_mm), field("buildup_conflicts", &F::buildup_conflicts),
      field("exposed_floors", &F::exposed_floors), field("exposed_ceilings", &F::exposed_ceilings),
      field("roof_issues", &F::roof_issues),
      field("target_loft_insulation_mm", &F::target_loft_insulation_mm),
      field("impossible_openings", &F::impossible_openings),
      field("unstated_knee_walls", &F::unstated_knee_walls), field("room_overlaps", &F::room_overlaps),
      field("storey_footprints", &F::storey_footprints),
      field("exceeds_rdsap_storey_span", &F::exceeds_rdsap_storey_span),
      field("exceeds_rdsap_extension_count", &F::exceeds_rdsap_extension_count));
}

}  // namespace planfold
