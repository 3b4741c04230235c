/*
 * Checks what lies on the far side of a room's ceiling, floor and walls. A stated adjacency comes
 * first; otherwise the answer is inferred from other rooms, the roof or a window, and for ceilings
 * and walls a source is returned with it so callers can tell the two apart. An empty value means
 * unknown, and a default Facing is the answer when nothing can be inferred or the room does not
 * exist. Inference across ceilings and walls compares positions on the plan, so it needs placed
 * rooms.
 */
#include "planfold/facing.hpp"

#include <gtest/gtest.h>

#include "rooms.hpp"

namespace planfold {
namespace {

using testing::on_storey;
using testing::placed;
using testing::rectangle_room;
using testing::roof_over;
using testing::survey_of;

Facing facing(std::optional<std::string> value, FacingSource source) {
  return {std::move(value), source};
}

Roof roof_with_void(std::optional<std::string> void_word) {
  Roof roof;
  roof.void_ = std::move(void_word);
  return roof;
}

// The void word is trimmed and matched in either case. A word that is not known gives the same
// answer as no word and as no roof at all.
TEST(CeilingFaces, TopFloorReadsTheRoofVoid) {
  struct Case {
    std::optional<std::string> void_word;
    Facing expected;
  };
  const Case cases[] = {
      {"none", facing("external", FacingSource::inferred_from_roof)},
      {"habitable", facing("heated", FacingSource::inferred_from_roof)},
      {" Unboarded", facing("unheated", FacingSource::inferred_from_roof)},
      {"boarded", facing("unheated", FacingSource::inferred_from_roof)},
      {"unheated_room", facing("unheated", FacingSource::inferred_from_roof)},
      {"mansard", facing(std::nullopt, FacingSource::roof_not_recorded)},
      {std::nullopt, facing(std::nullopt, FacingSource::roof_not_recorded)},
  };
  for (const Case& c : cases) {
    const SurveyModel model =
        survey_of({rectangle_room("r", 4, 3)}, {roof_over(0, roof_with_void(c.void_word))});
    EXPECT_EQ(ceiling_faces(model, "r"), c.expected) << c.void_word.value_or("(no void)");
  }
  EXPECT_EQ(ceiling_faces(survey_of({rectangle_room("r", 4, 3)}), "r"),
            facing(std::nullopt, FacingSource::roof_not_recorded));
  EXPECT_EQ(ceiling_faces(survey_of({rectangle_room("r", 4, 3)}), "missing"), Facing{});
}

// Nothing is trimmed or checked against a list, so callers may receive text that is not one of the
// inferred words.
TEST(CeilingFaces, StatedAdjacencyIsKeptExactly) {
  Room room = rectangle_room("r", 4, 3);
  room.ceiling_adjacency = "  Loft Space ";
  EXPECT_EQ(ceiling_faces(survey_of({room}), "r"), facing("  Loft Space ", FacingSource::stated));
}

// The room above covers x from 1 to 4 m over a room from 0 to 4, so they overlap, while the far
// one starts at 20. Where no room lies above, the answer comes from the roof, which here has an
// unboarded void.
TEST(CeilingFaces, PlacedRoomAboveOnTheNextStoreyOfThePartIsHeated) {
  const Room below = placed(rectangle_room("below", 4, 3), 0, 0);
  const Room above = on_storey(placed(rectangle_room("above", 3, 3), 1, 0), 1);
  const Room far_above = on_storey(placed(rectangle_room("far", 3, 3), 20, 0), 1);
  const Room attic = on_storey(placed(rectangle_room("attic", 4, 3), 0, 0), 2);
  const RoofEntry unboarded = roof_over(0, roof_with_void("unboarded"));

  EXPECT_EQ(ceiling_faces(survey_of({below, above}, {unboarded}), "below"),
            facing("heated", FacingSource::inferred_from_room_above));
  // Only the next storey up counts, so storey 2 does not cover storey 0.
  EXPECT_EQ(ceiling_faces(survey_of({below, far_above, attic}, {unboarded}), "below"),
            facing("unheated", FacingSource::inferred_from_roof));
  // Another building part's rooms are not above this one.
  EXPECT_EQ(ceiling_faces(survey_of({below, on_storey(above, 1, 1)}, {unboarded}), "below"),
            facing("unheated", FacingSource::inferred_from_roof));

  Room unplaced_above = on_storey(rectangle_room("unplaced", 3, 3), 1);
  // One unplaced room on the next storey makes the answer unknown, even though another room there
  // does overlap: this guards against an answer drawn from an incomplete plan. An unplaced room
  // below does the same.
  EXPECT_EQ(ceiling_faces(survey_of({below, above, unplaced_above}, {unboarded}), "below"), Facing{});
  Room unplaced_below = rectangle_room("below", 4, 3);
  EXPECT_EQ(ceiling_faces(survey_of({unplaced_below, above}, {unboarded}), "below"), Facing{});
}

// A recorded floor type settles the answer by itself. "carpet" is not a known type and gives no
// answer, although there is a room on the storey below; that room is considered only when no type
// is recorded.
TEST(FloorFaces, FloorTypeElseTheStoreyBelow) {
  struct Case {
    const char* floor_type;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"suspended_timber", "ground"},      {"Solid", "ground"},      {"suspended_above_unheated", "unheated"},
      {"above_another_dwelling", "party"}, {"exposed ", "external"}, {"carpet", std::nullopt},
  };
  const Room ground = rectangle_room("ground", 4, 3);
  for (const Case& c : cases) {
    Room upstairs = on_storey(rectangle_room("up", 4, 3), 1);
    upstairs.floor_type = c.floor_type;
    const SurveyModel model = survey_of({ground, upstairs});
    EXPECT_EQ(floor_faces(model, model.rooms[1]), c.expected) << c.floor_type;
  }

  const SurveyModel house = survey_of({ground, on_storey(rectangle_room("up", 4, 3), 1),
                                       on_storey(rectangle_room("extension-up", 4, 3), 1, 1)});
  EXPECT_EQ(floor_faces(house, house.rooms[0]), std::nullopt);
  // Neither room is placed, so for floors a room on the storey below in the same part is enough,
  // without any overlap on the plan.
  EXPECT_EQ(floor_faces(house, house.rooms[1]), "heated");
  EXPECT_EQ(floor_faces(house, house.rooms[2]), std::nullopt);  // nothing below in its own part
}

// Two rooms whose facing walls run side by side 0.40 m apart over 2 m.
SurveyModel neighbours(std::int64_t thickness_mm) {
  // Left ends at x = 4.0 and right starts at 4.4, with y from 0.5 to 2.5 shared. Wall 1 of left is
  // its right-hand side, and its thickness is the only thing a caller varies.
  Room left = placed(rectangle_room("left", 4, 3), 0, 0);
  left.walls[1].thickness_mm = thickness_mm;
  const Room right = placed(rectangle_room("right", 3, 2), 4.4, 0.5);
  return survey_of({left, right});
}

// The gap has to be covered by the thicknesses of the two walls facing each other: 200 mm on the
// left wall is enough and 100 is not. The answer must be the same from either side, so the
// thickness set on left also decides what right sees.
TEST(WallFaces, NeighbourWithinBothWallThicknessesIsHeated) {
  EXPECT_EQ(wall_faces(neighbours(200), "left", 1), facing("heated", FacingSource::inferred_from_neighbour));
  EXPECT_EQ(wall_faces(neighbours(200), "right", 3), facing("heated", FacingSource::inferred_from_neighbour));
  EXPECT_EQ(wall_faces(neighbours(100), "left", 1), Facing{});

  // Walked clockwise, the right room's wall 0 is its left side.
  SurveyModel reversed = neighbours(200);
  reversed.rooms[1] = placed(testing::clockwise_rectangle_room("right", 3, 2), 4.4, 0.5);
  EXPECT_EQ(wall_faces(reversed, "right", 0), facing("heated", FacingSource::inferred_from_neighbour));
  EXPECT_EQ(wall_faces(reversed, "left", 1), facing("heated", FacingSource::inferred_from_neighbour));

  SurveyModel upstairs = neighbours(200);
  // Rooms side by side on the plan but on different storeys are not neighbours, and without a
  // placement there is no position to compare.
  upstairs.rooms[1].storey = 1;
  EXPECT_EQ(wall_faces(upstairs, "left", 1), Facing{});
  SurveyModel unplaced = neighbours(200);
  unplaced.rooms[0].placement.reset();
  EXPECT_EQ(wall_faces(unplaced, "left", 1), Facing{});
}

// Three sources are tried in turn, and wall 1 has all of them at once: the stated "party" hides
// the neighbour, and once it is cleared the neighbour hides the window.
TEST(WallFaces, StatedThenNeighbourThenWindow) {
  SurveyModel model = neighbours(200);
  model.rooms[0].walls[1].adjacency = "party";
  model.rooms[0].openings = {testing::window_on(1, 1000), testing::window_on(2, 1000, "opening-2")};
  EXPECT_EQ(wall_faces(model, "left", 1), facing("party", FacingSource::stated));
  EXPECT_EQ(wall_faces(model, "left", 2), facing("external", FacingSource::inferred_from_window));
  EXPECT_EQ(wall_faces(model, "left", 0), Facing{});
  // Index 4 is past the last wall; like an unknown room, it gives the default answer and no error.
  EXPECT_EQ(wall_faces(model, "left", 4), Facing{});
  EXPECT_EQ(wall_faces(model, "nobody", 0), Facing{});

  // A neighbour outranks the window on the same wall.
  model.rooms[0].walls[1].adjacency.reset();
  EXPECT_EQ(wall_faces(model, "left", 1), facing("heated", FacingSource::inferred_from_neighbour));
  // Doors say nothing about the far side.
  model.rooms[0].openings[1].kind = OpeningKind::door;
  EXPECT_EQ(wall_faces(model, "left", 2), Facing{});
}

}  // namespace
}  // namespace planfold
