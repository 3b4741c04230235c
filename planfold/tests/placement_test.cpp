/*
 * Checks the geometry that puts rooms on a shared plan. A placement turns a room's points and then
 * moves them, and plan_to_room undoes that in reverse order. The alignment functions compute a
 * placement that lays one ring's edge against another's, while the remaining queries decide
 * whether edges touch, where a ring's inside lies and whether two rings overlap.
 */
#include "planfold/placement.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using testing::ElementsAre;
using namespace testing_rooms;

// Its edges count from the bottom, counterclockwise: 0 bottom, 1 right, 2 top, 3 left. The
// expected placements below depend on this.
const Ring kUnitSquare = rectangle(0, 0, 1, 1);

TEST(PlanFrame, TurnsThenMovesAndComesBack) {
  Room room = closed_room(kRectangle);
  EXPECT_EQ(plan_to_room(room, {2, 2}), (Point{2, 2}));  // unplaced: the frames agree
  EXPECT_EQ(room_plan_vertices(room), room_vertices(room));

  // Corner (4, 0) turned by 90 degrees is (0, 4), and moved by (2, 1) is (2, 5). Moving before
  // turning would give (-1, 6).
  room.placement = Placement{90, 2, 1};
  EXPECT_THAT(room_plan_vertices(room), ElementsAre(Near(2, 1), Near(2, 5), Near(-1, 5), Near(-1, 1)));
  EXPECT_THAT(plan_to_room(room, {2, 5}), Near(4, 0));
  EXPECT_THAT(plan_to_room(room, {2, 2}), Near(1, 0));
}

TEST(PlanFrame, GivesAReversedRingInWallOrder) {
  Room room = closed_room(kRightTurnSquare);
  room.placement = Placement{0, 10, 0};
  EXPECT_THAT(room_plan_vertices(room), ElementsAre(Near(10, 0), Near(14, 0), Near(14, -4), Near(10, -4)));
}

// A's right edge at x = 1 must reach B's left edge at x = 0, so tx is -1, and a gap of 0.1 makes
// it -1.1. With the given feet, 0.2 has to rise to 0.7, so ty is 0.5.
TEST(AlignEdges, LaysEdgeAAgainstEdgeBAtTheGap) {
  struct Case {
    const char* name;
    Ring a;
    std::size_t edge_a;
    double gap;
    double rotation_deg, tx, ty;
  };
  const Case cases[] = {
      {"side by side", kUnitSquare, 1, 0, 0, -1, 0},
      {"with a gap", kUnitSquare, 1, 0.1, 0, -1.1, 0},
      // A's bottom turns a quarter counterclockwise to face B's left side,
      // which puts A's body to the left of x = 0 with nothing left to move.
      {"turned", kUnitSquare, 0, 0, 90, 0, 0},
  };
  for (const Case& c : cases) {
    const auto anchored = anchor_placement(c.a, c.edge_a, kUnitSquare, 3, c.gap);
    ASSERT_TRUE(anchored) << c.name;
    EXPECT_NEAR(anchored->rotation_deg, c.rotation_deg, 1e-12) << c.name;
    EXPECT_NEAR(anchored->tx, c.tx, 1e-12) << c.name;
    EXPECT_NEAR(anchored->ty, c.ty, 1e-12) << c.name;
  }
  // Midpoints off-centre: the feet line up, not the edges' middles.
  const auto doors = align_edges(kUnitSquare, 1, {1, 0.2}, kUnitSquare, 3, {0, 0.7}, 0);
  ASSERT_TRUE(doors);
  EXPECT_NEAR(doors->tx, -1, 1e-12);
  EXPECT_NEAR(doors->ty, 0.5, 1e-12);
}

// An edge index past the end, a ring of one point, an edge without length or a NaN coordinate
// gives no placement.
TEST(AlignEdges, AbsentWithoutTwoRealEdges) {
  EXPECT_FALSE(anchor_placement(kUnitSquare, 4, kUnitSquare, 0, 0));
  EXPECT_FALSE(anchor_placement(kUnitSquare, 0, kUnitSquare, 4, 0));
  EXPECT_FALSE(anchor_placement({{0, 0}}, 0, kUnitSquare, 0, 0));
  EXPECT_FALSE(anchor_placement({{0, 0}, {0, 0}, {1, 1}}, 0, kUnitSquare, 0, 0));
  EXPECT_FALSE(align_edges(kUnitSquare, 0, {0, 0}, {{0, 0}, {std::nan(""), 0}}, 0, {0, 0}, 0));
}

TEST(SegmentsTouch, NeedsParallelNearAndOverlapping) {
  struct Case {
    const char* name;
    Point c, d;
    double largest_offset;
    bool touch;
  };
  // Five degrees in radians. The tilted segment strays at most 2 * sin(5 degrees), about 0.17,
  // which is within the 0.25 offset, so only its angle rules it out.
  const double tilt = 5 * 0.017453292519943295;
  const Case cases[] = {
      {"alongside", {1, 0.2}, {3, 0.2}, 0.25, true},
      {"too far off", {1, 0.2}, {3, 0.2}, 0.1, false},
      {"turned 5 degrees", {1, 0}, {1 + 2 * std::cos(tilt), 2 * std::sin(tilt)}, 0.25, false},
      {"reversed", {3, 0.2}, {1, 0.2}, 0.25, true},
      {"overlap 0.2 only", {3.8, 0}, {6, 0}, 0.25, false},
      {"overlap 0.5", {3.5, 0}, {6, 0}, 0.25, true},
      {"no length", {1, 0}, {1, 0}, 0.25, false},
  };
  // The last argument, 0.3, is the least shared length: 3.8..4 shares 0.2 and fails, 3.5..4 shares
  // 0.5 and passes.
  for (const Case& c : cases) {
    EXPECT_EQ(segments_touch({0, 0}, {4, 0}, c.c, c.d, c.largest_offset, 0.3), c.touch) << c.name;
  }
}

// Right and top sides count as outside, so a point on the side shared by two neighbouring squares
// belongs to just one of them.
TEST(PointInRing, CountsLeftAndBottomSidesInside) {
  EXPECT_TRUE(point_in_ring({0.5, 0.5}, kUnitSquare));
  EXPECT_TRUE(point_in_ring({0, 0.5}, kUnitSquare));
  EXPECT_TRUE(point_in_ring({0.5, 0}, kUnitSquare));
  EXPECT_FALSE(point_in_ring({1, 0.5}, kUnitSquare));
  EXPECT_FALSE(point_in_ring({0.5, 1}, kUnitSquare));
  EXPECT_FALSE(point_in_ring({0.5, 0.5}, {}));
}

// The nudge is 0.01, from (1.5, 0) to (1.5, 0.01). Points on one line enclose nothing, so there is
// no result.
TEST(InteriorPoint, FallsBackToAnEdgeMidpointNudgedIn) {
  EXPECT_THAT(*interior_point(kUnitSquare), Near(0.5, 0.5));
  // A U shape's centroid lies in the notch; the first edge's midpoint, nudged in, does not.
  const Ring u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 0.5}, {1, 0.5}, {1, 3}, {0, 3}};
  EXPECT_THAT(*interior_point(u), Near(1.5, 0.01));
  EXPECT_FALSE(interior_point({{0, 0}, {1, 0}, {2, 0}}));
}

TEST(RingsOverlap, SeesSharedAreaAndSharedSides) {
  struct Case {
    const char* name;
    Ring b;
    bool overlap;
  };
  const Case cases[] = {
      {"beside, sharing a side", rectangle(1, 0, 2, 1), true},
      {"1 m apart", rectangle(2, 0, 3, 1), false},
      {"inside", rectangle(0.25, 0.25, 0.75, 0.75), true},
      {"two points only", {{0, 0}, {1, 1}}, false},
  };
  // Each pair is tried both ways round, because the answer must not depend on which ring comes
  // first.
  for (const Case& c : cases) {
    EXPECT_EQ(rings_overlap(kUnitSquare, c.b), c.overlap) << c.name;
    EXPECT_EQ(rings_overlap(c.b, kUnitSquare), c.overlap) << c.name;
  }
  // Crossed bars: no interior point and no vertex of either lies in the other.
  EXPECT_TRUE(rings_overlap(rectangle(0, 1, 10, 2), {{1, 0}, {2, 0}, {2, 10}, {1, 10}}));
}

}  // namespace
}  // namespace planfold
