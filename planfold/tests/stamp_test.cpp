// Stamping houses and rooms: the templates' rooms, their sides and doors, and
// that every stamped operation is accepted on an empty survey.
#include "planfold/stamp.hpp"

#include <gmock/gmock.h>

#include "edit_fixture.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold {
namespace {

using namespace testing;

// One word per wall in wall order, with "-" where none is set, so a position in the list is a wall
// index.
std::vector<std::string> adjacencies(const Room& room) {
  std::vector<std::string> words;
  for (const Wall& w : room.walls) words.push_back(w.adjacency.value_or("-"));
  return words;
}

// Both hall sides are tried for each template, flats included. The exact operation counts catch a
// step that is lost or added even when the rooms still come out closed and placed.
TEST(Stamp, EveryHouseTemplateStampsOntoAnEmptySurvey) {
  for (const HouseArchetype& archetype : house_archetypes) {
    for (const bool hall_right : {true, false}) {
      SCOPED_TRACE(std::string(archetype.id) + (hall_right ? " hall right" : " hall left"));
      const std::vector<Op> ops = stamp_house(archetype, hall_right);
      EXPECT_EQ(ops.size(), archetype.is_flat ? 60u : 37u);
      const SurveyModel model = applied({}, ops);
      for (const Room& room : model.rooms) {
        EXPECT_TRUE(room.closed) << room.id;
        EXPECT_TRUE(room.placement) << room.id;
        EXPECT_EQ(room.walls.size(), 4u) << room.id;
      }
    }
  }
}

// Words are listed from the front wall counterclockwise: front, right, back, left. With the hall
// on the left it takes the first metre, so the lounge starts at x = 1.0 and its left wall, shared
// with the hall, is heated.
TEST(Stamp, HallSideAndAttachmentDecideWhereRoomsGoAndWhichWallsArePartyWalls) {
  const SurveyModel detached_left = applied({}, stamp_house(*find_house_archetype("detached"), false));
  ASSERT_EQ(detached_left.rooms.size(), 3u);
  const Room& lounge = detached_left.rooms[0];
  const Room& hall = detached_left.rooms[1];
  EXPECT_EQ(lounge.placement, (Placement{0, 1.0, 0}));
  EXPECT_EQ(hall.placement, (Placement{0, 0, 0}));
  EXPECT_THAT(adjacencies(lounge), ::testing::ElementsAre("external", "external", "heated", "heated"));
  EXPECT_THAT(adjacencies(hall), ::testing::ElementsAre("external", "heated", "heated", "external"));
  // The room behind the other two has only its front wall heated.
  EXPECT_THAT(adjacencies(detached_left.rooms[2]),
              ::testing::ElementsAre("heated", "external", "external", "external"));
  ASSERT_EQ(hall.openings.size(), 1u);
  EXPECT_EQ(hall.openings[0].kind, OpeningKind::door);
  EXPECT_EQ(hall.openings[0].width_mm, 850);
  EXPECT_EQ(hall.openings[0].head_mm, 2040);
  EXPECT_EQ(hall.openings[0].style, "single");
  // The door is stamped without an offset, so no position along the wall is stored.
  EXPECT_FALSE(hall.openings[0].offset_mm);

  const SurveyModel mid = applied({}, stamp_house(*find_house_archetype("terraced_mid"), true));
  // A mid-terrace has a neighbour on both sides: the lounge's left wall and the hall's right wall
  // become party walls, while the front stays external.
  EXPECT_THAT(adjacencies(mid.rooms[0]), ::testing::ElementsAre("external", "heated", "heated", "party"));
  EXPECT_THAT(adjacencies(mid.rooms[1]), ::testing::ElementsAre("external", "party", "heated", "heated"));
  EXPECT_EQ(mid.rooms[1].placement, (Placement{0, 4.0, 0}));

  const SurveyModel semi_right = applied({}, stamp_house(*find_house_archetype("semi_right"), true));
  // Only the right side is shared here, so the left wall remains external.
  EXPECT_THAT(adjacencies(semi_right.rooms[2]),
              ::testing::ElementsAre("heated", "party", "external", "external"));

  const HouseArchetype flat = *find_house_archetype("flat");
  // The hall side has no effect on a flat; both calls must give the same operations in the same
  // order.
  EXPECT_EQ(stamp_house(flat, true), stamp_house(flat, false));
  const SurveyModel flat_model = applied({}, stamp_house(flat, true));
  // Rooms are picked by position, so the stamping order matters to these checks.
  EXPECT_EQ(flat_model.rooms[4].id, "bathroom");
  EXPECT_EQ(flat_model.rooms[4].room_type, "bathroom");
  EXPECT_THAT(adjacencies(flat_model.rooms[4]),
              ::testing::ElementsAre("heated", "party", "external", "heated"));
  EXPECT_EQ(flat_model.rooms[4].placement, (Placement{0, 4.5, 4.7}));
}

TEST(Stamp, ARoomIsFourKeypadWallsSnappedShut) {
  const std::vector<Op> ops = stamp_room("bed", "Bedroom", 4000, 3000);
  // The first wall sets the heading with no turn and the next three each turn left by 90 degrees.
  // Comparing the whole list also pins the order: the room is started before walls name it, and
  // closed after the last one.
  const std::vector<Op> expected{
      op::StartRoom{.room_id = "bed", .name = "Bedroom"},
      op::AddWall{.room_id = "bed", .length_mm = 4000, .turn_deg = 0, .source = MeasureSource::keypad},
      op::AddWall{.room_id = "bed", .length_mm = 3000, .turn_deg = 90, .source = MeasureSource::keypad},
      op::AddWall{.room_id = "bed", .length_mm = 4000, .turn_deg = 90, .source = MeasureSource::keypad},
      op::AddWall{.room_id = "bed", .length_mm = 3000, .turn_deg = 90, .source = MeasureSource::keypad},
      op::CloseRing{.room_id = "bed", .method = CloseMethod::snap}};
  EXPECT_EQ(ops, expected);
  const SurveyModel model = applied({}, ops);
  // Lengths are stamped in millimetres but the ring is in metres, so 4000 by 3000 gives 12.
  EXPECT_NEAR(ring_area(model.rooms[0].closed->vertices), 12.0, 1e-9);
}

TEST(Stamp, TemplatesAreFoundByExactIdAndTheHallSideIsLeftOrRight) {
  EXPECT_EQ(find_house_archetype("semi_left")->label, "Semi-detached (left)");
  // Case, a trailing space and a mere prefix each defeat the lookup.
  for (const char* other : {"Detached", "detached ", "", "semi"})
    EXPECT_FALSE(find_house_archetype(other)) << other;

  // An absent side counts as right, whereas an unknown word is an error that quotes it.
  EXPECT_EQ(hall_on_right(std::nullopt), true);
  EXPECT_EQ(hall_on_right("right"), true);
  EXPECT_EQ(hall_on_right("left"), false);
  EXPECT_EQ(hall_on_right("Left").error().message, "hall_side must be left or right, not Left");
}

}  // namespace
}  // namespace planfold
