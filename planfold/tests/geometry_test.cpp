/*
 * Checks the plane geometry under the room model: walking measured legs into points, grading and
 * spreading the gap at the end, closing a ring, and measuring or insetting the result. Legs hold a
 * length in metres and a turn made before walking, and much of the data is one 4 × 3 m room whose
 * last wall was measured 4 cm short. The same gap can thus be followed from the walk through the
 * misclosure to the adjustment and the single-wall repairs. Some results are compared bit for bit,
 * so reordering the arithmetic can break a test even when the geometry is right.
 */
#include "planfold/geometry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry_fixtures.hpp"
#include "planfold/rounding.hpp"

namespace planfold {
namespace {

using namespace testing_rooms;

using testing::ElementsAre;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 4 x 3 m room whose last wall was measured `last_m` long.
std::vector<Leg> rectangle_with_last(double last_m) {
  return {{4.0, 0}, {3.0, 90}, {4.0, 90}, {last_m, 90}};
}

// The value just below a half guards against rounding by adding 0.5 and taking the floor, because
// that sum rounds up to 1. The long literals are 2^63 and the largest double below it: the first
// no longer fits the integer type, and converting it directly would be undefined, so it has to
// saturate.
TEST(WholeMillimetres, RoundsHalfAwayFromZeroAndSaturates) {
  struct Case {
    double value;
    std::int64_t expected;
  };
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  for (const Case& c : {Case{2.5, 3},
                        {-2.5, -3},
                        {0.49999999999999994, 0},
                        {-0.4, 0},
                        {kNaN, 0},
                        {-kNaN, 0},
                        {9223372036854774784.0, 9223372036854774784},
                        {9223372036854775808.0, kMax},
                        {1e300, kMax},
                        {kInf, kMax},
                        {-9223372036854775808.0, kMin},
                        {-1e19, kMin},
                        {-kInf, kMin}}) {
    EXPECT_EQ(saturating_round(c.value), c.expected) << c.value;
  }
  // The argument is in metres, so 1.2345 becomes 1234.5 and rounds away from zero to 1235.
  EXPECT_EQ(whole_mm(1.2345), 1235);
  EXPECT_EQ(whole_mm(-1.2345), -1235);
  EXPECT_EQ(whole_mm(2.9599999999999995), 2960);
  EXPECT_EQ(whole_mm(1e17), kMax);
}

TEST(WalkTraverse, WalksLeftTurnsCounterclockwiseFromTheStart) {
  const Ring walked = walk_traverse(rectangle_with_last(2.96), {0, 0}, 0);
  ASSERT_EQ(walked.size(), 5u);
  // The start point is included, so four legs give five points. The headings are 0, 90, 180 and
  // 270, and the walk ends at 3 - 2.96 = 0.04 above the start.
  EXPECT_THAT(walked, ElementsAre(Near(0, 0), Near(4, 0), Near(4, 3), Near(0, 3), Near(0, 0.04)));
  // Degrees accumulate first, then convert with the fixed factor.
  EXPECT_EQ(walked[4].x, -5.437431788214248e-16);
  EXPECT_EQ(walked[4].y, 0.04000000000000048);
  EXPECT_THAT(walk_traverse({}, {2, 3}, 45), ElementsAre(Point{2, 3}));
  EXPECT_THAT(walk_traverse({{1, 0}}, {1, 1}, 90), ElementsAre(Point{1, 1}, Near(1, 2)));
}

// Both the gap and its share of the perimeter must pass. With 2.96 the gap is 0.04 over 13.96 m,
// about 1 in 349, which is amber. With 2.9 it is 0.1 over 13.9 m, about 1 in 139, and red.
TEST(TraverseMisclosure, GradesTheGapAgainstDistanceAndRatio) {
  struct Case {
    double last_m;
    bool within;
    MiscloseBand band;
  };
  for (const Case& c : {Case{2.96, true, MiscloseBand::amber},
                        {2.99, true, MiscloseBand::green},
                        {2.9, false, MiscloseBand::red},
                        {3.0, true, MiscloseBand::green}}) {
    const Misclosure m = traverse_misclosure(rectangle_with_last(c.last_m));
    EXPECT_EQ(m.within_tolerance, c.within) << c.last_m;
    EXPECT_EQ(m.band, c.band) << c.last_m;
  }
  const Misclosure m = traverse_misclosure(rectangle_with_last(2.96));
  EXPECT_EQ(m.gap, 0.04000000000000048);
  EXPECT_EQ(m.perimeter, 13.96);
  EXPECT_EQ(m.ratio, 0.002865329512894017);
}

TEST(TraverseMisclosure, BandsAreInclusiveAndRatioBound) {
  // A 10 m straight out and 9.98 m back: gap 0.02, ratio under 1 in 200: green at the limit.
  EXPECT_EQ(traverse_misclosure({{10, 0}, {9.98, 180}}).band, MiscloseBand::green);
  // 1 m out, 0.97 m back: gap 0.03 is amber by distance but 1.5 % is red by ratio.
  const Misclosure short_run = traverse_misclosure({{1, 0}, {0.97, 180}});
  EXPECT_EQ(short_run.band, MiscloseBand::red);
  EXPECT_FALSE(short_run.within_tolerance);
}

// A perimeter of zero leaves nothing to divide by, hence no ratio. An empty walk shows no bad gap,
// yet it does not count as having passed either.
TEST(TraverseMisclosure, NoLegsIsGreenWithoutRatioAndNotWithinTolerance) {
  const Misclosure m = traverse_misclosure({});
  EXPECT_EQ(m.gap, 0);
  EXPECT_EQ(m.perimeter, 0);
  EXPECT_FALSE(m.ratio.has_value());
  EXPECT_FALSE(m.within_tolerance);
  EXPECT_EQ(m.band, MiscloseBand::green);
}

TEST(BowditchAdjust, SpreadsTheGapByDistanceWalked) {
  // Vertices move against the gap in proportion to the distance walked so far. After 4 of 13.96 m
  // the shift is 0.04 × 4 / 13.96 = 0.01146, and after 7 m it is 0.02006, which takes y from 3 to
  // 2.97994. The repeated end point is dropped, leaving one vertex per leg.
  const std::optional<Ring> adjusted = bowditch_adjust(rectangle_with_last(2.96));
  ASSERT_TRUE(adjusted);
  EXPECT_THAT(*adjusted,
              ElementsAre(Point{0, 0}, Point{4.0, -0.011461318051576068}, Point{4.0, 2.979942693409742},
                          Point{4.2845092887075017e-16, 2.9684813753581665}));

  const auto corrections = bowditch_leg_corrections(rectangle_with_last(2.96));
  ASSERT_TRUE(corrections);
  // A correction is the adjusted length minus the measured one. Wall 1 now runs from -0.01146 to
  // 2.97994 and is 2.99140 long, 8.6 mm less than its 3 m. Walls 0 and 2 lie across the gap and
  // barely change.
  EXPECT_THAT(*corrections, ElementsAre(1.642019273173645e-05, -0.008595988538682153, 1.642019273173645e-05,
                                        0.00848137535816651));
  std::vector<std::int64_t> mm;
  for (double c : *corrections) mm.push_back(whole_mm(c));
  EXPECT_THAT(mm, ElementsAre(0, -9, 0, 8));
}

// Two legs cannot enclose an area, and with a total length of zero there is no share to give each
// leg.
TEST(BowditchAdjust, NeedsThreeLegsAndSomeLength) {
  EXPECT_FALSE(bowditch_adjust({{4, 0}, {4, 180}}));
  EXPECT_FALSE(bowditch_adjust({{0, 0}, {0, 90}, {0, 90}}));
  EXPECT_FALSE(bowditch_leg_corrections({{1, 0}}));
}

TEST(ClosedRingVertices, StoresCounterclockwiseKeepingTheFirstVertex) {
  const Ring clockwise = {{0, 0}, {4, 0}, {4, -4}, {0, -4}};
  const ClosedRing closed = closed_ring_vertices(clockwise, {1, 2, 3, 4});
  EXPECT_TRUE(closed.reversed);
  // Reversing keeps vertex 0 and turns the others round. The edge lengths are reversed as a whole,
  // because the old last edge, which ended at vertex 0, is now the first one to leave it.
  EXPECT_THAT(closed.vertices, ElementsAre(Point{0, 0}, Point{0, -4}, Point{4, -4}, Point{4, 0}));
  EXPECT_THAT(closed.edge_lengths, ElementsAre(4, 3, 2, 1));
  EXPECT_EQ(reverse_winding(closed.vertices), clockwise);

  const ClosedRing kept = closed_ring_vertices({{0, 0}, {4, 0}, {4, 4}}, {1, 2, 3});
  EXPECT_FALSE(kept.reversed);
  EXPECT_THAT(kept.edge_lengths, ElementsAre(1, 2, 3));
  // A NaN area is not trusted to be counterclockwise.
  EXPECT_TRUE(closed_ring_vertices({{0, 0}, {kNaN, 0}, {1, 1}}, {1, 2, 3}).reversed);
  // Two points have no winding to fix.
  EXPECT_FALSE(closed_ring_vertices({{1, 0}, {0, 0}}, {1, 1}).reversed);
  EXPECT_TRUE(reverse_winding({}).empty());
}

TEST(RingArea, IsAbsoluteAndZeroBelowThreePoints) {
  EXPECT_EQ(ring_area({{0, 0}, {4, 0}, {4, -3}, {0, -3}}), 12);
  EXPECT_EQ(signed_area({{0, 0}, {4, 0}, {4, -3}, {0, -3}}), -12);
  EXPECT_EQ(ring_area({{0, 0}, {4, 0}}), 0);
  // With no area to give a sign, the answer is 1, so callers can multiply by it without handling
  // zero.
  EXPECT_EQ(orientation_sign({{0, 0}, {4, 0}}), 1);
  EXPECT_EQ(orientation_sign({{0, 0}, {0, 1}, {1, 0}}), -1);
}

TEST(ClosingLeg, JoinsTheEndBackToTheStart) {
  const auto leg = closing_leg({{4, 0}, {3, 90}}, 0.15);
  ASSERT_TRUE(leg);
  // The walk ends at (4, 3) heading 90 degrees. The way home is the 5 m diagonal at about 216.87
  // degrees, so the turn is 126.87.
  EXPECT_EQ(leg->length, 5.0);
  EXPECT_EQ(leg->turn_deg, 126.86989764584402);
  EXPECT_TRUE(closing_leg({{4, 0}, {3, 90}}, 4.99));
  // The gap must be strictly larger than the limit, so a gap equal to it offers no leg.
  EXPECT_FALSE(closing_leg({{4, 0}, {3, 90}}, 5.0));
  EXPECT_FALSE(closing_leg({}, 0));
}

TEST(ClosingLeg, TurnFallsInHalfOpenRangeUpTo180) {
  // The walk ends at (1, 0) exactly, so the way back is 180 degrees; the
  // zero-length second leg only changes the sum of turns.
  struct Case {
    double second_turn;
    double expected;
  };
  // The turn is 180 minus the sum of turns, brought into the range above -180 and up to 180. A sum
  // of 540 gives -360 and so 0; a sum of 360 gives -180, which is outside the range and becomes
  // 180.
  for (const Case& c : {Case{360, 180}, {-360, 180}, {0, 180}, {540, 0}, {-90, -90}, {450, 90}, {90, 90}}) {
    const auto leg = closing_leg({{1, 0}, {0, c.second_turn}}, 0.15);
    ASSERT_TRUE(leg);
    EXPECT_EQ(leg->turn_deg, c.expected) << c.second_turn;
  }
  // An absurd sum of turns still comes back into range rather than looping.
  const auto far = closing_leg({{1, 0}, {0, 1e300}}, 0.15);
  ASSERT_TRUE(far);
  EXPECT_GT(far->turn_deg, -180);
  EXPECT_LE(far->turn_deg, 180);
}

TEST(SingleWallCloses, ListsWallsAlongTheGapWithinWallLimits) {
  // The walk ends 0.04 too high. Wall 1 goes up and can lose 0.04, or wall 3 comes down and can
  // gain it. Walls 0 and 2 run across the gap, so no change to them would close it.
  const auto closes = single_wall_closes(rectangle_with_last(2.96));
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].wall_idx, 1u);
  EXPECT_EQ(closes[0].delta, -0.04000000000000048);
  EXPECT_EQ(closes[0].new_length, 2.9599999999999995);
  EXPECT_EQ(closes[1].wall_idx, 3u);
  EXPECT_EQ(closes[1].delta, 0.04000000000000048);
  EXPECT_EQ(closes[1].new_length, 3.0000000000000004);

  EXPECT_TRUE(single_wall_closes({{4, 0}, {4, 180}}).empty());
  // A closed ring offers nothing: every change is below half a millimetre.
  EXPECT_TRUE(single_wall_closes(rectangle_with_last(3.0)).empty());
  // Wall 3 would have to shrink from 60 mm to 20 mm, under the 50 mm floor; wall 1 may grow.
  const auto short_walls = single_wall_closes({{1, 0}, {0.02, 90}, {1, 90}, {0.06, 90}});
  // The limit applies to the new length, not the measured one: wall 1 starts at 20 mm and is
  // offered because it would become 60 mm.
  ASSERT_EQ(short_walls.size(), 1u);
  EXPECT_EQ(short_walls[0].wall_idx, 1u);
}

// A crossing needs two edges that share no vertex, so a triangle cannot have one. The first ring
// is a bow tie whose diagonals cross at (0.5, 0.5).
TEST(RingSelfCrosses, FindsOnlyProperCrossings) {
  EXPECT_TRUE(ring_self_crosses({{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
  EXPECT_FALSE(ring_self_crosses({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  EXPECT_FALSE(ring_self_crosses({{0, 0}, {1, 1}, {1, 0}}));
  // An L shape has many non-adjacent edge pairs and no crossing.
  EXPECT_FALSE(ring_self_crosses({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}));
}

TEST(InsetRing, MovesEachEdgeInByItsOwnDistance) {
  const Ring rect = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  // Distance i belongs to the edge from vertex i to the next one. Moving the bottom edge up by 1
  // drags both its corners along the side walls.
  EXPECT_THAT(*inset_ring(rect, {1, 0, 0, 0}), ElementsAre(Near(0, 1), Near(4, 1), Near(4, 3), Near(0, 3)));
  // The same rectangle walked clockwise still moves inwards.
  EXPECT_THAT(*inset_ring(reverse_winding(rect), {0, 0, 0, 1}),
              ElementsAre(Near(0, 1), Near(0, 3), Near(4, 3), Near(4, 1)));
  // Moving the bottom edge by 4 takes it past the top edge at 3, so there is no valid inset. The
  // following lines refuse a count that does not match the edges and a ring of two points.
  EXPECT_FALSE(inset_ring(rect, {4, 0, 0, 0}));  // the right-hand edge would turn round
  EXPECT_FALSE(inset_ring(rect, {1, 0, 0}));
  EXPECT_FALSE(inset_ring({{0, 0}, {1, 0}}, {0, 0}));
  EXPECT_FALSE(inset_ring({{0, 0}, {0, 0}, {4, 3}, {0, 3}}, {0, 0, 0, 0}));  // an edge with no length

  // The first two edges lie on one line. With different distances their shifted lines are parallel
  // and never meet, so the shared vertex has no place; with equal distances they coincide and the
  // vertex moves straight in to (2, 0.5).
  const Ring straight_vertex = {{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}};
  EXPECT_FALSE(inset_ring(straight_vertex, {0.5, 0.2, 0, 0, 0}));
  EXPECT_THAT(*inset_ring(straight_vertex, {0.5, 0.5, 0, 0, 0}),
              ElementsAre(Near(0, 0.5), Near(2, 0.5), Near(4, 0.5), Near(4, 3), Near(0, 3)));
}

}  // namespace
}  // namespace planfold
