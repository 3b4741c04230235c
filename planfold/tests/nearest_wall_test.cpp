#include "planfold/nearest_wall.hpp"

#include <gtest/gtest.h>

#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using namespace testing_rooms;

TEST(WallSegments, OneSegmentPerWallInWallOrder) {
  // Open: the gap back to the start is not a wall.
  const Room open = open_room({{4000, 0}, {3000, 90}, {4000, 90}});
  ASSERT_EQ(wall_segments(open).size(), 3u);
  EXPECT_EQ(wall_segments(open)[2].start.x, 4);
  EXPECT_TRUE(wall_segments(Room{}).empty());

  // Closed and reversed: segments follow the walls, not the stored order.
  const auto square = wall_segments(closed_room(kRightTurnSquare));
  ASSERT_EQ(square.size(), 4u);
  EXPECT_EQ(square[0], (WallSegment{{0, 0}, {4, 0}}));
  EXPECT_EQ(square[3].end, (Point{0, 0}));
}

TEST(NearestWallSegment, PicksTheNearestAndTheFirstOfEquals) {
  const Room room = closed_room(kRectangle);
  struct Case {
    const char* name;
    Point p;
    Point start;
    double distance;
  };
  const Case cases[] = {
      {"near the right wall", {3.5, 1}, {4, 0}, 0.5},
      {"equal to bottom and top: bottom first", {2, 1.5}, {0, 0}, 1.5},
      {"outside a corner, equally near two walls", {-3, -4}, {0, 0}, 5},
  };
  for (const Case& c : cases) {
    const auto nearest = nearest_wall_segment(room, c.p);
    ASSERT_TRUE(nearest) << c.name;
    EXPECT_EQ(nearest->segment.start, c.start) << c.name;
    EXPECT_DOUBLE_EQ(nearest->distance, c.distance) << c.name;
  }
  EXPECT_FALSE(nearest_wall_segment(Room{}, {0, 0}));
}

TEST(NearestSegment, KeepsTheCallersCandidateUnlessStrictlyBeaten) {
  const SegmentCandidate seed{{{0, 0}, {4, 0}}, 1.0};
  EXPECT_EQ(nearest_segment({2, 1}, seed, {}).distance, 1.0);
  EXPECT_EQ(nearest_segment({2, 1}, seed, {{{0, 2}, {4, 2}}}).segment, seed.segment);
  const auto beaten = nearest_segment({2, 1}, seed, {{{0, 2}, {4, 2}}, {{0, 1.5}, {4, 1.5}}});
  EXPECT_EQ(beaten.segment, (WallSegment{{0, 1.5}, {4, 1.5}}));
  EXPECT_EQ(beaten.distance, 0.5);
  // Beyond either end of a segment, on its line: the distance to that end.
  EXPECT_EQ(nearest_segment({7, 0}, {{{9, 9}, {9, 10}}, 100}, {{{0, 0}, {4, 0}}}).distance, 3);
  EXPECT_EQ(nearest_segment({-2, 0}, {{{9, 9}, {9, 10}}, 100}, {{{0, 0}, {4, 0}}}).distance, 2);
  // A segment too short to have a direction is measured from its start.
  EXPECT_EQ(nearest_segment({3, 4}, {{{9, 9}, {9, 10}}, 100}, {{{0, 0}, {1e-10, 0}}}).distance, 5);
}

}  // namespace
}  // namespace planfold
