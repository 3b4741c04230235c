#include "planfold/spans.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace planfold {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 4 x 3 m room; edge 0 is the 4 m bottom wall along +x.
const Ring kRoom = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};

TEST(OpeningSpanPoints, CentresOrOffsetsAndCutsAtTheEdgeEnd) {
  struct Case {
    std::optional<std::int64_t> offset_mm;
    double start_x, end_x;
  };
  for (const Case& c : {Case{std::nullopt, 1.55, 2.45}, {3500, 3.5, 4.0}, {-200, 0, 0.9}, {9000, 4, 4}}) {
    const auto span = opening_span_points(kRoom, 0, c.offset_mm, 900);
    ASSERT_TRUE(span);
    EXPECT_DOUBLE_EQ(span->start.x, c.start_x);
    EXPECT_DOUBLE_EQ(span->end.x, c.end_x);
    EXPECT_EQ(span->start.y, 0);
  }
  // Edge 3 wraps from the last point back to the first.
  const auto wrap = opening_span_points(kRoom, 3, 1000, 500);
  ASSERT_TRUE(wrap);
  EXPECT_EQ(wrap->start, (Point{0, 2}));
  EXPECT_EQ(wrap->end, (Point{0, 1.5}));
}

TEST(OpeningSpanPoints, AbsentWithoutAnEdge) {
  EXPECT_FALSE(opening_span_points(kRoom, 4, 0, 900));
  EXPECT_FALSE(opening_span_points({{0, 0}}, 0, 0, 900));
  EXPECT_FALSE(opening_span_points({{1, 1}, {1, 1}}, 0, 0, 900));
}

TEST(OffsetSpanPoints, MovesIntoTheRingWhicheverWayItWinds) {
  const auto ccw = offset_span_points(kRoom, 0, 1000, 1000, 0.1);
  ASSERT_TRUE(ccw);
  EXPECT_EQ(ccw->start, (Point{1, 0.1}));
  EXPECT_EQ(ccw->end, (Point{2, 0.1}));
  // Walked clockwise, edge 0 runs up the left side and inwards is +x.
  const Ring cw = {{0, 0}, {0, 3}, {4, 3}, {4, 0}};
  const auto span = offset_span_points(cw, 0, 1000, 1000, 0.1);
  ASSERT_TRUE(span);
  EXPECT_EQ(span->start, (Point{0.1, 1}));
  EXPECT_FALSE(offset_span_points(cw, 4, 0, 100, 0.1));
}

TEST(ClampSpanOffset, CentresThenPushesBackOntoTheWall) {
  struct Case {
    std::int64_t length, centre, width, expected;
  };
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  for (const Case& c : {Case{4000, 100, 900, 0},
                        {4000, 3900, 900, 3100},
                        {4000, 2000, 5000, 0},
                        {4000, 2000, 901, 1550},
                        {4000, 2000, -10, 2000},
                        {4000, kMin, 900, 0},
                        {4000, kMax, 900, 3100}}) {
    EXPECT_EQ(clamp_span_offset(c.length, c.centre, c.width), c.expected) << c.centre << " " << c.width;
  }
}

TEST(PointSegmentDistance, HoldsTheFootToTheSegment) {
  struct Case {
    Point p, a, b;
    double expected;
  };
  for (const Case& c : {Case{{2, 1}, {0, 0}, {4, 0}, 1},
                        {{7, 0}, {0, 0}, {4, 0}, 3},
                        {{-3, 4}, {0, 0}, {4, 0}, 5},
                        {{3, 4}, {0, 0}, {1e-10, 0}, 5}}) {
    EXPECT_EQ(point_segment_distance(c.p, c.a, c.b), c.expected);
  }
  EXPECT_TRUE(std::isnan(point_segment_distance({kNaN, 0}, {0, 0}, {4, 0})));
}

TEST(NearestEdge, KeepsTheEarlierOfEqualEdgesAndTheSeedWhenNoneIsNearer) {
  // (2, 1.5) is 1.5 m from the bottom and the top, 2 m from the sides.
  EXPECT_EQ(nearest_edge(kRoom, {2, 1.5}, 1, 4, 0, 1.5), 0u);
  EXPECT_EQ(nearest_edge(kRoom, {2, 1.5}, 0, 4, 9, 10), 0u);
  EXPECT_EQ(nearest_edge(kRoom, {3.9, 1.5}, 0, 4, 9, 10), 1u);
  // Indexes beyond the ring and a ring of one point are skipped.
  EXPECT_EQ(nearest_edge(kRoom, {0.1, 1.5}, 3, 99, 9, 10), 3u);
  EXPECT_EQ(nearest_edge({{0, 0}}, {0, 0}, 0, 4, 7, 10), 7u);
  // NaN ranks above every number, so a real distance replaces a NaN seed.
  EXPECT_EQ(nearest_edge(kRoom, {2, 0.5}, 0, 1, 9, kNaN), 0u);
}

}  // namespace
}  // namespace planfold
