/*
 * Checks the findings drawn from a whole survey: rooms that overlap on the plan, floor area per
 * storey, and the floors or ceilings left exposed where one storey is larger than its neighbour.
 * Footprints are summed by building part and storey, and the exposed areas follow from the
 * differences between them. Overlaps work on placed rooms instead and look across building parts.
 * Survey models are assembled in memory by the room helpers, so the order of rooms in the list is
 * the model order that the results are checked against.
 */
#include "planfold/floor_lint.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "planfold/findings.hpp"
#include "rooms.hpp"

namespace planfold {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::on_storey;
using testing::placed;
using testing::rectangle_room;
using testing::reopened;
using testing::survey_of;

// Areas are compared with a small tolerance because they come from walked coordinates; the other
// fields must match exactly.
MATCHER_P4(Area, part, storey, area_m2, provisional, "") {
  return arg.building_part == part && arg.storey == storey && std::abs(arg.area_m2 - area_m2) < 1e-9 &&
         arg.provisional == provisional;
}

// Leaves out the overlapping area, which the tests check separately on the entries where it
// matters.
MATCHER_P3(Overlap, a, b, storey, "") {
  return arg.room_a == a && arg.room_b == b && arg.storey == storey;
}

TEST(SurveyFindings, EmptySurveyHasNothingButTheThresholds) {
  const SurveyFindings findings = survey_findings(SurveyModel{});
  EXPECT_THAT(findings.cills_blocking_insulation, IsEmpty());
  EXPECT_THAT(findings.buildup_conflicts, IsEmpty());
  EXPECT_THAT(findings.exposed_floors, IsEmpty());
  EXPECT_THAT(findings.exposed_ceilings, IsEmpty());
  EXPECT_THAT(findings.roof_issues, IsEmpty());
  EXPECT_THAT(findings.impossible_openings, IsEmpty());
  EXPECT_THAT(findings.unstated_knee_walls, IsEmpty());
  EXPECT_THAT(findings.room_overlaps, IsEmpty());
  EXPECT_THAT(findings.storey_footprints, IsEmpty());
  EXPECT_FALSE(findings.exceeds_rdsap_storey_span);
  EXPECT_FALSE(findings.exceeds_rdsap_extension_count);
  // The two thresholds are filled in even when there is nothing to report, so a reader of the
  // findings can show them without a special case.
  EXPECT_EQ(findings.insulation_mm, 100);
  EXPECT_EQ(findings.target_loft_insulation_mm, 270);
}

TEST(RoomOverlaps, PairsPlacedClosedRoomsStoreyByStoreyInModelOrder) {
  // Rooms are paired when both are closed, placed and on the same storey; a different building
  // part does not keep them apart. The reopened and the unplaced room would otherwise overlap
  // others here. In a pair, the room that comes first in the model is room_a.
  const SurveyModel model = survey_of({
      placed(rectangle_room("a", 4, 3), 0, 0),
      on_storey(placed(rectangle_room("upstairs", 4, 3), 1, 1), 1),
      on_storey(placed(rectangle_room("b", 4, 3), 2, 0), 0, 1),  // another part, same storey
      reopened(placed(rectangle_room("reopened", 4, 3), 1, 1)),
      rectangle_room("unplaced", 4, 3),
      placed(rectangle_room("c", 4, 3), 1, 1),
      on_storey(placed(rectangle_room("upstairs-2", 4, 3), 0, 0), 1),
  });
  const std::vector<RoomOverlap> overlaps = room_overlaps(model);
  EXPECT_THAT(overlaps, ElementsAre(Overlap("a", "b", 0), Overlap("a", "c", 0), Overlap("b", "c", 0),
                                    Overlap("upstairs", "upstairs-2", 1)));
  // a spans x 0..4, b x 2..6: a 2 × 3 m overlap.
  EXPECT_NEAR(overlaps[0].overlap_m2, 6.0, 1e-9);
}

TEST(RoomOverlaps, TurnedPlacementIsApplied) {
  // Turned a quarter about its origin, b lies over x −3..0: clear of a.
  const SurveyModel model =
      survey_of({placed(rectangle_room("a", 4, 3), 0, 0), placed(rectangle_room("b", 4, 3), 0, 0, 90)});
  // The two rooms share part of the line x = 0. Touching along an edge has no area and is not
  // reported.
  EXPECT_THAT(room_overlaps(model), IsEmpty());
  const SurveyModel moved =
      survey_of({placed(rectangle_room("a", 4, 3), 0, 0), placed(rectangle_room("b", 4, 3), 2, 0, 90)});
  // Shifted by 2, the turned room covers x from -1 to 2 and y from 0 to 4, so it shares 2 × 3 m
  // with a.
  ASSERT_EQ(room_overlaps(moved).size(), 1u);
  EXPECT_NEAR(room_overlaps(moved)[0].overlap_m2, 6.0, 1e-9);
}

TEST(StoreyFootprints, OrderedByPartThenStoreyAndProvisionalWhileOpen) {
  Room open_two_walls = reopened(rectangle_room("stub", 9, 9));
  // Two walls enclose nothing, so this sketch must not produce an entry of area 0 for its storey.
  open_two_walls.walls.resize(2);
  const SurveyModel model = survey_of({
      on_storey(rectangle_room("ext", 2, 2), 0, 1),
      on_storey(reopened(rectangle_room("landing", 2, 3)), 1),
      rectangle_room("hall", 4, 3),
      on_storey(open_two_walls, 2),  // counts for nothing: no footprint on storey 2
      rectangle_room("kitchen", 3, 3),
  });
  // The hall and the kitchen add up to 12 + 9 = 21. The reopened landing still has its four walls,
  // so its 6 m² count, but the entry is marked provisional. The extension comes last although it
  // is first in the model.
  EXPECT_THAT(storey_footprints(model),
              ElementsAre(Area(0, 0, 21.0, false), Area(0, 1, 6.0, true), Area(1, 0, 4.0, false)));
  // A storey without a usable room gives no footprint at all, which callers must tell apart from
  // an area of zero.
  EXPECT_FALSE(storey_footprint(model, 0, 2));
  EXPECT_FALSE(storey_footprint(model, 1, 1));
}

// Part 0 with one room of `lower` m² on storey 0 and `upper` m² on storey 1.
SurveyModel two_storeys(double lower, double upper) {
  // Both rooms are 5 m deep, so dividing the wanted area by 5 gives the width.
  return survey_of({rectangle_room("down", lower / 5, 5), on_storey(rectangle_room("up", upper / 5, 5), 1)});
}

// The difference of 0.05 stays under the threshold and is ignored; 42.5 - 40 = 2.5 is reported. A
// larger upper storey is an exposed floor filed under storey 1, a larger lower one an exposed
// ceiling filed under storey 0, so one pair of storeys gives at most one of the two.
TEST(ExposedFloorsAndCeilings, OverhangsBeyondATenthOfASquareMetre) {
  EXPECT_THAT(exposed_floors(two_storeys(40.0, 40.05)), IsEmpty());
  EXPECT_THAT(exposed_ceilings(two_storeys(40.0, 40.05)), IsEmpty());
  EXPECT_THAT(exposed_floors(two_storeys(40.0, 42.5)), ElementsAre(Area(0, 1, 2.5, false)));
  EXPECT_THAT(exposed_ceilings(two_storeys(40.0, 42.5)), IsEmpty());
  EXPECT_THAT(exposed_ceilings(two_storeys(42.5, 40.0)), ElementsAre(Area(0, 0, 2.5, false)));
  EXPECT_THAT(exposed_floors(two_storeys(42.5, 40.0)), IsEmpty());

  SurveyModel open_upstairs = two_storeys(40.0, 42.5);
  // Reopening the upper room leaves the area at 2.5 but makes the finding provisional.
  open_upstairs.rooms[1] = reopened(open_upstairs.rooms[1]);
  EXPECT_THAT(exposed_floors(open_upstairs), ElementsAre(Area(0, 1, 2.5, true)));
}

TEST(ExposedFloorsAndCeilings, OnlyNeighbouringStoreysOfOnePartAreCompared) {
  // Storey 1 has only a two-wall sketch: neither pair can be compared, and
  // storey 0 is never compared with storey 2 past it.
  Room sketch = on_storey(reopened(rectangle_room("sketch", 9, 9)), 1);
  sketch.walls.resize(2);
  const SurveyModel gap =
      survey_of({rectangle_room("down", 4, 3), sketch, on_storey(rectangle_room("top", 8, 5), 2)});
  // Compared directly, 40 m² on storey 2 over 12 m² on storey 0 would give 28 m² of exposed floor,
  // so an empty result shows that the gap is respected.
  EXPECT_THAT(exposed_floors(gap), IsEmpty());
  EXPECT_THAT(exposed_ceilings(gap), IsEmpty());

  // An extension's storey 1 is not over the main house's storey 0.
  const SurveyModel parts =
      survey_of({rectangle_room("down", 4, 3), on_storey(rectangle_room("ext-up", 8, 5), 1, 1)});
  EXPECT_THAT(exposed_floors(parts), IsEmpty());
  EXPECT_THAT(exposed_ceilings(parts), IsEmpty());
}

}  // namespace
}  // namespace planfold
