/*
 * Pins the JSON of the survey findings, once with nothing found and once with several kinds of
 * record filled in. Both tests compare the whole text, so a new, renamed or reordered key fails
 * them even when its list is empty.
 */
#include "planfold/codec/findings_json.hpp"

#include <gtest/gtest.h>

namespace planfold {
namespace {

using core::json::to_text;

TEST(FindingsJson, NoFindingsWritesEmptyListsAndTheThresholds) {
  // Empty lists and false flags are written out, and so are the two insulation figures, 100 and
  // 270, which come from the struct's defaults and do not depend on any finding.
  EXPECT_EQ(
      to_text(SurveyFindings{}),
      R"({"cills_blocking_insulation":[],"insulation_mm":100,"buildup_conflicts":[],"exposed_floors":[],)"
      R"("exposed_ceilings":[],"roof_issues":[],"target_loft_insulation_mm":270,"impossible_openings":[],)"
      R"("unstated_knee_walls":[],"room_overlaps":[],"storey_footprints":[],)"
      R"("exceeds_rdsap_storey_span":false,"exceeds_rdsap_extension_count":false})");
}

TEST(FindingsJson, EveryElementRecordGolden) {
  SurveyFindings f;
  // The projection is unset and becomes null, while the stated flag falls back to false.
  f.cills_blocking_insulation.push_back(
      {.room_id = "r", .opening_idx = 1, .opening_id = "opening-2", .wall_idx = 3, .shortfall_mm = 100});
  f.buildup_conflicts.push_back(
      {.room_id = "r", .wall_idx = 0, .stated_thickness_mm = 300, .layers_thickness_mm = 250});
  // The storey may be negative and is written as a signed number.
  f.exposed_floors.push_back({.building_part = 1, .storey = -1, .area_m2 = 4.5, .provisional = true});
  // This issue is about pitch, so the insulation and target values stay unset. They are written as
  // null rather than dropped, and the affected room count as 0, which gives a roof issue the same
  // keys whatever its kind.
  f.roof_issues.push_back({.building_part = 0,
                           .kind = RoofIssueKind::pitch_below_minimum,
                           .pitch_deg = 12.5,
                           .minimum_pitch_deg = 22.5,
                           .covering = "slate"});
  // This record is positional: it comes out as the array ["r",4], without key names, so the order
  // of its two parts matters.
  f.impossible_openings.push_back({"r", 4});
  f.room_overlaps.push_back({.room_a = "a", .room_b = "b", .storey = 0, .overlap_m2 = 0.25});
  f.exceeds_rdsap_storey_span = true;
  EXPECT_EQ(
      to_text(f),
      R"({"cills_blocking_insulation":[{"room_id":"r","opening_idx":1,"opening_id":"opening-2",)"
      R"("wall_idx":3,"projection_mm":null,"shortfall_mm":100,"stated":false}],"insulation_mm":100,)"
      R"("buildup_conflicts":[{"room_id":"r","wall_idx":0,"stated_thickness_mm":300,)"
      R"("layers_thickness_mm":250}],)"
      R"("exposed_floors":[{"building_part":1,"storey":-1,"area_m2":4.5,"provisional":true}],)"
      R"("exposed_ceilings":[],"roof_issues":[{"building_part":0,"kind":"pitch_below_minimum",)"
      R"("pitch_deg":12.5,"minimum_pitch_deg":22.5,"covering":"slate","insulation_mm":null,)"
      R"("target_mm":null,"rooms_affected":0}],"target_loft_insulation_mm":270,)"
      R"("impossible_openings":[["r",4]],"unstated_knee_walls":[],)"
      R"("room_overlaps":[{"room_a":"a","room_b":"b","storey":0,"overlap_m2":0.25}],)"
      R"("storey_footprints":[],"exceeds_rdsap_storey_span":true,"exceeds_rdsap_extension_count":false})");
}

}  // namespace
}  // namespace planfold
