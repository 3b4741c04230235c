/*
 * Checks how corners, misclosure and door midpoints are derived from a room's record. Rooms are
 * built by the shared fixtures with lengths in millimetres, while the expected points are in
 * metres. The midpoint test takes its ring in wall order first, because an opening's wall index
 * picks an edge of that ring.
 */
#include "planfold/room_geometry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using testing::ElementsAre;
using namespace testing_rooms;

TEST(RoomVertices, WalksAnOpenRoomAndCopiesAClosedOne) {
  EXPECT_THAT(room_vertices(Room{}), ElementsAre(Point{0, 0}));
  EXPECT_FALSE(room_misclosure(Room{}));
  EXPECT_FALSE(room_misclosure(open_room({{4000, 0}, {3000, 90}})));

  // The last wall is 40 mm short, so the walk ends at (0, 0.04) and that end stays as a fifth
  // point.
  const Room open = open_room({{4000, 0}, {3000, 90}, {4000, 90}, {2960, 90}});
  EXPECT_THAT(room_vertices(open),
              ElementsAre(Near(0, 0), Near(4, 0), Near(4, 3), Near(0, 3), Near(0, 0.04)));
  EXPECT_EQ(room_misclosure(open)->band, MiscloseBand::amber);
  EXPECT_EQ(wall_legs(open)[3].length_m, 2.96);

  // A closed ring is the stored one, even after its walls say otherwise.
  Room closed = closed_room(kRectangle);
  // By its walls the room would now end 5 m from its start.
  closed.walls[0].length_mm = 9000;
  EXPECT_THAT(room_vertices(closed), ElementsAre(Near(0, 0), Near(4, 0), Near(4, 3), Near(0, 3)));
  // The misclosure always comes from the walls.
  EXPECT_EQ(room_misclosure(closed)->band, MiscloseBand::red);
}

TEST(RoomVerticesOriented, PutsAReversedRingBackInWallOrder) {
  const Room square = closed_room(kRightTurnSquare);
  ASSERT_TRUE(square.closed->reversed);
  EXPECT_THAT(room_vertices(square), ElementsAre(Near(0, 0), Near(0, -4), Near(4, -4), Near(4, 0)));
  // The starting corner stays first; only the other three swap order.
  EXPECT_THAT(room_vertices_oriented(square), ElementsAre(Near(0, 0), Near(4, 0), Near(4, -4), Near(0, -4)));
  EXPECT_THAT(square.closed->stated_m, ElementsAre(4, 4, 4, 4));
}

TEST(OpeningMidpoint, FindsADoorsMiddleOrSaysWhyNot) {
  Room room = closed_room(kRectangle);
  room.openings = {opening("door", 1, OpeningKind::door, 1000, 800),
                   opening("window", 0, OpeningKind::window, std::nullopt, 1200),
                   opening("arch", 0, OpeningKind::passage, std::nullopt, 1000),
                   opening("lost", 7, OpeningKind::door, std::nullopt, 800)};
  const Ring ring = room_vertices_oriented(room);

  const auto door = opening_midpoint(room, ring, "door");
  ASSERT_TRUE(door);
  // 1000 mm offset plus half of 800 mm is 1.4 m up wall 1; the arch has no offset and is centred.
  EXPECT_THAT(door->midpoint, Near(4, 1.4));
  EXPECT_EQ(door->wall_idx, 1u);
  EXPECT_EQ(door->width_mm, 800);
  EXPECT_THAT(opening_midpoint(room, ring, "arch")->midpoint, Near(2, 0));

  EXPECT_EQ(opening_midpoint(room, ring, "nope").error(), MidpointFailure::not_found);
  EXPECT_EQ(opening_midpoint(room, ring, "window").error(), MidpointFailure::window);
  EXPECT_EQ(opening_midpoint(room, ring, "lost").error(), MidpointFailure::wall_missing);
  // Index 1 is in range here, but that edge has no length.
  EXPECT_EQ(opening_midpoint(room, {{0, 0}, {1, 1}, {1, 1}}, "door").error(), MidpointFailure::wall_missing);
}

}  // namespace
}  // namespace planfold
