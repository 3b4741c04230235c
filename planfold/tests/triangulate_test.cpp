/*
 * Checks the cutting of rings into triangles and the overlap measures for pairs of rings. Results
 * are judged partly by exact triangles and partly by area, so a shape can be tested without fixing
 * how it is cut. The last test covers the rule that decides whether an overlap between two rooms
 * is reported.
 */
#include "planfold/triangulate.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include "geometry_fixtures.hpp"

namespace planfold {
namespace {

using namespace testing_rooms;

using testing::ElementsAre;

// A gap between triangles lowers this sum and an overlap raises it, which is why it is compared
// with the ring's own area.
double total_area(const std::vector<Triangle>& triangles) {
  double sum = 0;
  for (const Triangle& t : triangles) sum += ring_area({t.a, t.b, t.c});
  return sum;
}

// Counterclockwise and not degenerate.
bool all_proper(const std::vector<Triangle>& triangles) {
  for (const Triangle& t : triangles) {
    // Written as a negated comparison so that a NaN area fails too.
    if (!(signed_area({t.a, t.b, t.c}) > 1e-12)) return false;
  }
  return true;
}

TEST(Triangulate, CutsEarsInScanOrder) {
  // The first ear is cut at corner (0, 0) and listed as previous, current, next corner; the
  // remaining three points form the second.
  const Triangle first{{0, 1}, {0, 0}, {1, 0}};
  const Triangle second{{1, 0}, {1, 1}, {0, 1}};
  const Ring square = rectangle(0, 0, 1, 1);
  EXPECT_THAT(triangulate(square), ElementsAre(first, second));
  // Listed clockwise, the ring is fully reversed first and cut the same way.
  EXPECT_THAT(triangulate({{0, 1}, {1, 1}, {1, 0}, {0, 0}}), ElementsAre(first, second));
}

TEST(Triangulate, CoversTheRingAndDropsDegenerateCorners) {
  struct Case {
    const char* name;
    Ring ring;
    std::optional<std::size_t> triangles;
  };
  // A simple ring of n corners gives n - 2 triangles, so 6 give 4 and 5 give 3. Where a corner may
  // be dropped the count is left open.
  const Case cases[] = {
      {"L shape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}}, 4},
      {"repeated point", {{0, 0}, {4, 0}, {4, 0}, {4, 3}, {0, 3}}, std::nullopt},
      {"straight vertex", {{0, 0}, {2, 0}, {4, 0}, {4, 3}, {0, 3}}, std::nullopt},
      {"reflex corner", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, 3},
  };
  for (const Case& c : cases) {
    const auto triangles = triangulate(c.ring);
    if (c.triangles) {
      EXPECT_EQ(triangles.size(), *c.triangles) << c.name;
    }
    EXPECT_NEAR(total_area(triangles), ring_area(c.ring), 1e-12) << c.name;
    EXPECT_TRUE(all_proper(triangles)) << c.name;
  }
}

TEST(Triangulate, GivesNothingWithoutArea) {
  EXPECT_TRUE(triangulate({{0, 0}, {1, 0}}).empty());
  EXPECT_TRUE(triangulate({{0, 0}, {1, 0}, {2, 0}, {3, 0}}).empty());
  EXPECT_TRUE(triangulate({{0, 0}, {1, 0}, {std::nan(""), 1}}).empty());
  EXPECT_EQ(overlap_area({{0, 0}, {1, 0}, {2, 0}}, rectangle(0, 0, 4, 3)), 0);
}

TEST(OverlapArea, SumsTheSharedPartsOfTriangles) {
  EXPECT_NEAR(overlap_area(rectangle(0, 0, 4, 3), rectangle(0, 0, 4, 3)), 12, 1e-9);
  EXPECT_EQ(overlap_area(rectangle(0, 0, 4, 3), rectangle(4, 0, 8, 3)), 0);  // sharing a side only
  EXPECT_NEAR(overlap_area(rectangle(0, 0, 4, 3), rectangle(3, 1, 6, 5)), 2, 1e-9);
  const Ring l_shape = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
  // The lower arm shares 1.5 × 0.5 = 0.75 and the upright 0.5 × 1 = 0.5.
  EXPECT_NEAR(overlap_area(l_shape, rectangle(0.5, 0.5, 2, 2)), 1.25, 1e-9);
}

TEST(RoomOverlap, ExcusesThinOverlapsAlongSharedWalls) {
  struct Case {
    const char* name;
    Ring b;
    bool reported;
    double area;
  };
  const Ring a = rectangle(0, 0, 4, 3);
  // Area alone does not decide: the 0.2 m strip covers 0.6 m² and is excused, while the corner of
  // 0.2 × 0.2 m is excused without a shared wall.
  const Case cases[] = {
      {"drawn 0.1 m into each other", rectangle(3.9, 0, 7.9, 3), false, 0},
      {"drawn 0.2 m into each other", rectangle(3.8, 0, 7.8, 3), false, 0},
      {"half on top", rectangle(2.5, 0, 6.5, 3), true, 4.5},
      {"square inside, no shared wall", rectangle(1, 1, 2, 2), true, 1},
      {"0.04 m² corner", rectangle(3.8, 2.8, 5, 5), false, 0},
      {"1 m² corner", rectangle(3, 2, 5, 5), true, 1},
      {"apart", rectangle(5, 0, 6, 3), false, 0},
      {"touching along a side", rectangle(4, 0, 8, 3), false, 0},
  };
  for (const Case& c : cases) {
    const OverlapResult overlap = room_overlap(a, c.b);
    EXPECT_EQ(overlap.reported, c.reported) << c.name;
    // The area is compared only for reported overlaps, so the zeros in the other rows are not
    // checked.
    if (c.reported) {
      EXPECT_NEAR(overlap.area_m2, c.area, 1e-9) << c.name;
    }
  }
  EXPECT_FALSE(room_overlap({}, a).reported);
}

}  // namespace
}  // namespace planfold
