/*
 * Checks the areas taken from a surveyed room: walls net of their openings, floor and volume
 * through room_fabric_elements, and the ceiling through ceiling_element, which is handed the floor
 * area by its caller. Lengths and heights go in as millimetres and come out as square or cubic
 * metres. When a height, a closed ring or a usable slope is missing, the figures that can still be
 * worked out are given and the complete flag is cleared. The ceiling tests share one sloping room
 * and mostly change a single thing about it.
 */
#include "planfold/elements.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "rooms.hpp"

namespace planfold {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using testing::rectangle_room;
using testing::survey_of;

// Starts from the shared window fixture and overwrites its kind, sill and head, so a door or a
// passage differs from a window in nothing else.
Opening opening_of(OpeningKind kind, Index wall_idx, std::int64_t width_mm, std::int64_t sill_mm,
                   std::int64_t head_mm, std::string id) {
  Opening opening = testing::window_on(wall_idx, width_mm, std::move(id));
  opening.kind = kind;
  opening.sill_mm = sill_mm;
  opening.head_mm = head_mm;
  return opening;
}

// Wall 0 is 4 m by 2.4 m, 9.6 m² gross, and loses 0.8 × 2.0 = 1.6 to leave 8.0. Wall 1 has 7.2 m²
// but 8 m² of opening: its net stops at zero while openings_m2 still reports the full 8.
TEST(RoomFabricElements, NetsOpeningsOffTheirWallsNeverBelowZero) {
  Room room = rectangle_room("r", 4, 3);
  room.ceiling_mm = 2400;
  room.openings = {
      opening_of(OpeningKind::door, 0, 800, 900, 900, "no-height"),    // left out, index 0 used up
      opening_of(OpeningKind::passage, 0, 800, 0, 2000, "passage"),    // 1.6 m²
      opening_of(OpeningKind::window, 1, 4000, 100, 2100, "too-big"),  // 8 m² on a 7.2 m² wall
  };
  const auto elements = room_fabric_elements(survey_of({room}), "r");
  ASSERT_TRUE(elements);
  // opening_idx is the position in room.openings, so leaving out an opening must not renumber
  // those after it.
  EXPECT_THAT(elements->openings,
              ElementsAre(Field(&OpeningElement::opening_idx, 1u), Field(&OpeningElement::opening_idx, 2u)));
  EXPECT_EQ(elements->openings[0].kind, OpeningKind::passage);
  EXPECT_DOUBLE_EQ(elements->openings[0].area_m2, 1.6);

  ASSERT_EQ(elements->walls.size(), 4u);
  const WallElement& wall0 = elements->walls[0];
  EXPECT_EQ(wall0.height_mm, 2400);
  EXPECT_EQ(wall0.basis, HeightBasis::clear);
  EXPECT_DOUBLE_EQ(wall0.gross_m2, 9.6);
  EXPECT_DOUBLE_EQ(wall0.openings_m2, 1.6);
  EXPECT_DOUBLE_EQ(wall0.net_m2, 8.0);
  EXPECT_DOUBLE_EQ(elements->walls[1].openings_m2, 8.0);
  EXPECT_EQ(elements->walls[1].net_m2, 0.0);
  EXPECT_EQ(elements->walls[2].net_m2, elements->walls[2].gross_m2);

  EXPECT_EQ(elements->floor_m2, 12.0);
  EXPECT_DOUBLE_EQ(*elements->volume_m3, 28.8);
  EXPECT_TRUE(elements->complete);
}

// The first opening's height is about 1.8e19 mm, more than a signed 64-bit integer holds, so head
// minus sill cannot be taken in that type. A metre wide, it comes to about 1.8e16 m². The second
// has its head below its sill and is left out.
TEST(RoomFabricElements, ExtremeSillAndHeadNeverOverflow) {
  Room room = rectangle_room("r", 4, 3);
  room.openings = {opening_of(OpeningKind::window, 0, 1000, INT64_MIN, INT64_MAX, "a"),
                   opening_of(OpeningKind::window, 0, 1000, INT64_MAX, INT64_MIN, "b")};
  const auto elements = room_fabric_elements(survey_of({room}), "r");
  ASSERT_EQ(elements->openings.size(), 1u);
  EXPECT_GT(elements->openings[0].area_m2, 1e16);
}

TEST(RoomFabricElements, MissingHeightOrOpenRingLeavesThemIncomplete) {
  const Room closed_no_height = rectangle_room("r", 4, 3);
  const auto no_height = room_fabric_elements(survey_of({closed_no_height}), "r");
  EXPECT_FALSE(no_height->complete);
  EXPECT_FALSE(no_height->volume_m3);
  // Without a ceiling height the walls are still listed, with zero height and area, so their
  // positions stay usable.
  for (const WallElement& wall : no_height->walls) {
    EXPECT_EQ(wall.height_mm, 0);
    EXPECT_EQ(wall.gross_m2, 0.0);
    EXPECT_EQ(wall.net_m2, 0.0);
  }

  Room open = testing::reopened(rectangle_room("r", 4, 3));
  open.ceiling_mm = 2500;
  const auto walked = room_fabric_elements(survey_of({open}), "r");
  // An open ring still gives a floor area and, at 2.5 m high, 30 m³; only the flag says that the
  // ring was never closed.
  EXPECT_NEAR(walked->floor_m2, 12.0, 1e-9);
  EXPECT_NEAR(*walked->volume_m3, 30.0, 1e-9);
  EXPECT_FALSE(walked->complete);

  open.walls.resize(2);
  // Two walls enclose nothing, so the floor is zero, but the room still has a result. Only an
  // unknown room id gives none.
  EXPECT_EQ(room_fabric_elements(survey_of({open}), "r")->floor_m2, 0.0);
  EXPECT_FALSE(room_fabric_elements(survey_of({open}), "elsewhere"));
}

// 4 × 3 m, 2400 mm high, sloping along wall 0 from eaves at 1200 mm.
SurveyModel sloping_room(std::string kind, std::optional<double> pitch_deg) {
  Room room = rectangle_room("r", 4, 3);
  room.ceiling_mm = 2400;
  room.ceiling_shape = CeilingShape{std::move(kind), 1200, std::nullopt, {0}};
  Roof roof;
  // The pitch is read from the roof over the room's building part and not from the ceiling shape,
  // so a slope needs both records.
  roof.pitch_deg = pitch_deg;
  return survey_of({room}, {testing::roof_over(0, roof)});
}

// The ceiling rises 1200 mm from eaves to full height, which at 45 degrees takes 1.2 m of plan.
// That strip is 4 × 1.2 = 4.8 m², divided by cos 45 for its true area, and the remaining 7.2 m²
// stays flat.
TEST(CeilingElement, SlopeAlongOneWallTakesTheTrueArea) {
  const CeilingElement ceiling = ceiling_element(sloping_room("part_sloping", 45), "r", 12.0);
  EXPECT_TRUE(ceiling.complete);
  EXPECT_EQ(ceiling.plan_m2, 12.0);
  EXPECT_NEAR(ceiling.sloping_m2, 4.8 / std::cos(M_PI / 4), 1e-9);  // ≈ 6.788
  EXPECT_NEAR(ceiling.flat_m2, 7.2, 1e-9);
  EXPECT_NEAR(ceiling.total_m2, 13.988, 1e-3);
  EXPECT_EQ(ceiling.net_m2, ceiling.total_m2);
}

// The kind is compared without trimming or folding case, so a capital or a trailing space makes
// the ceiling count as sloping.
TEST(CeilingElement, OnlyTheExactWordFlatSkipsTheSlope) {
  for (const char* kind : {"Flat", "flat "}) {
    EXPECT_GT(ceiling_element(sloping_room(kind, 45), "r", 12.0).sloping_m2, 0.0) << kind;
  }
  const CeilingElement flat = ceiling_element(sloping_room("flat", 45), "r", 12.0);
  EXPECT_TRUE(flat.complete);
  EXPECT_EQ(flat.sloping_m2, 0.0);
}

// Each case spoils one input of the slope. The whole ceiling must then come back as the 12 m²
// passed in, all of it flat, with no partial slope left in the total.
TEST(CeilingElement, SlopesThatCannotBeWorkedOutFallBackToFlatIncomplete) {
  struct Case {
    const char* what;
    SurveyModel model;
  };
  std::vector<Case> cases;
  cases.push_back({"pitch 0", sloping_room("sloping", 0)});
  cases.push_back({"pitch 90", sloping_room("sloping", 90)});
  cases.push_back({"no pitch", sloping_room("sloping", std::nullopt)});
  // NaN compares false with every number, so a check that only looks for pitches that are too low
  // or too high would let it through.
  cases.push_back({"pitch NaN", sloping_room("sloping", std::nan(""))});
  SurveyModel level = sloping_room("sloping", 45);
  level.rooms[0].ceiling_shape->eaves_height_mm = 2400;
  cases.push_back({"eaves at the ceiling", level});
  SurveyModel no_roof = sloping_room("sloping", 45);
  no_roof.roofs.clear();
  cases.push_back({"no roof", no_roof});
  SurveyModel other_part = sloping_room("sloping", 45);
  other_part.rooms[0].building_part = 1;
  cases.push_back({"roof of another part", other_part});
  SurveyModel no_walls = sloping_room("sloping", 45);
  no_walls.rooms[0].ceiling_shape->slope_wall_idxs.clear();
  cases.push_back({"no slope walls", no_walls});
  SurveyModel past_walls = sloping_room("sloping", 45);
  // One valid index does not save the slope: the bad one makes the whole ceiling fall back.
  past_walls.rooms[0].ceiling_shape->slope_wall_idxs = {0, 4};
  cases.push_back({"slope wall past the ring", past_walls});
  SurveyModel too_deep = sloping_room("sloping", 10);  // a 6.8 m run in a 3 m room
  cases.push_back({"inset collapses", too_deep});
  SurveyModel no_height = sloping_room("sloping", 45);
  no_height.rooms[0].ceiling_mm.reset();
  cases.push_back({"no ceiling height", no_height});

  for (const Case& c : cases) {
    const CeilingElement ceiling = ceiling_element(c.model, "r", 12.0);
    EXPECT_FALSE(ceiling.complete) << c.what;
    EXPECT_EQ(ceiling.sloping_m2, 0.0) << c.what;
    EXPECT_EQ(ceiling.flat_m2, 12.0) << c.what;
    EXPECT_EQ(ceiling.total_m2, 12.0) << c.what;
  }
}

TEST(CeilingElement, OpeningsOfEveryKindComeOffAndDormersAreCounted) {
  SurveyModel model = sloping_room("flat", 45);
  model.rooms[0].ceiling_openings = {{CeilingOpeningKind::rooflight, 1000, 1000, {}},
                                     {CeilingOpeningKind::dormer, 500, 1000, {}},
                                     {CeilingOpeningKind::hatch, 600, 600, {}}};
  const CeilingElement ceiling = ceiling_element(model, "r", 12.0);
  // 1.0 + 0.5 + 0.36 m², with the hatch and the dormer taken off like the rooflight.
  EXPECT_DOUBLE_EQ(ceiling.openings_m2, 1.86);
  EXPECT_EQ(ceiling.dormers, 1u);
  EXPECT_DOUBLE_EQ(ceiling.net_m2, 12.0 - 1.86);
  // With only 1 m² of ceiling the same openings exceed it, and the net stops at zero.
  EXPECT_EQ(ceiling_element(model, "r", 1.0).net_m2, 0.0);

  // An unknown room is not an error here: it gives a plain flat ceiling of the area passed in,
  // marked complete, unlike room_fabric_elements, which gives no result.
  const CeilingElement missing = ceiling_element(model, "nobody", 5.0);
  EXPECT_TRUE(missing.complete);
  EXPECT_EQ(missing.openings_m2, 0.0);
  EXPECT_EQ(missing.faces, Facing{});
}

}  // namespace
}  // namespace planfold
