// Every stamped house draws: closed, placed rooms with a label on each wall,
// a closed misclosure and every door the template puts in.
#include <gtest/gtest.h>

#include "edit_fixture.hpp"
#include "planfold/display.hpp"
#include "planfold/stamp.hpp"

namespace planfold {
namespace {

TEST(DisplayOfStampedHouses, EveryTemplateDraws) {
  for (const HouseArchetype& archetype : house_archetypes) {
    // Both hands of each template are built.
    for (const bool hall_right : {true, false}) {
      SCOPED_TRACE(std::string(archetype.id) + (hall_right ? " hall right" : " hall left"));
      const SurveyModel model = testing::applied({}, stamp_house(archetype, hall_right));
      const DisplayModel display = build_display(model);
      // Must hold before the loop, which uses one index for both lists.
      ASSERT_EQ(display.size(), model.rooms.size());
      for (std::size_t r = 0; r < display.size(); ++r) {
        const RoomDisplay& d = display[r];
        const Room& room = model.rooms[r];
        EXPECT_TRUE(d.closed && d.placed) << d.room_id;
        EXPECT_EQ(d.wall_labels.size(), 4u) << d.room_id;
        // Both optionals are dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(d.area_m2 && d.misclose) << d.room_id;
        // Walls 0 and 1 meet at a corner, so their product is the rectangle's area; dividing by
        // 1e6 turns square millimetres into square metres.
        EXPECT_NEAR(*d.area_m2, static_cast<double>(room.walls[0].length_mm * room.walls[1].length_mm) / 1e6,
                    1e-9)
            << d.room_id;
        EXPECT_EQ(d.misclose->band, MiscloseBand::green) << d.room_id;
        EXPECT_EQ(d.opening_ticks.size(), room.openings.size()) << d.room_id;
      }
    }
  }
}

// A room stamped alone is closed but has no place in a house yet.
TEST(DisplayOfStampedHouses, AStampedRoomDraws) {
  const SurveyModel model = testing::applied({}, stamp_room("bed", "Bedroom", 4000, 3000));
  const RoomDisplay d = build_room_display(model.rooms[0]);
  EXPECT_TRUE(d.closed);
  EXPECT_FALSE(d.placed);
  // Wall 1 carries the second size, 3000 mm, and whole metres show no decimals.
  EXPECT_EQ(d.wall_labels[1].text, "3 m");
  // 4000 by 3000 mm gives 12 square metres.
  EXPECT_NEAR(*d.as_drawn_area_m2, 12.0, 1e-9);
}

}  // namespace
}  // namespace planfold
