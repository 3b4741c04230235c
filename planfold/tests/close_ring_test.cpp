// Closing a room's ring through apply_op: which walls close by which method,
// and the ring that is stored.
#include <cmath>

#include "planfold/geometry.hpp"
#include "survey_fixture.hpp"

namespace planfold {
namespace {

using namespace testing;

struct Walls {
  std::vector<std::pair<std::int64_t, double>> walls;  // length_mm, turn_deg
};

// Adds the walls through apply_op one at a time and expects each to be accepted, so a case that
// fails to close cannot be blamed on a wall that was silently dropped.
SurveyModel room_of(const Walls& shape) {
  SurveyModel model = build({op::StartRoom{.room_id = "r"}});
  for (const auto& [length, turn] : shape.walls) EXPECT_TRUE(apply_op(model, wall("r", length, turn)));
  return model;
}

// Builds a fresh room on each call, so trying one method cannot affect the next. A refused close
// must also leave the whole model equal to the copy taken beforehand.
bool closes(const Walls& shape, CloseMethod method) {
  SurveyModel model = room_of(shape);
  const SurveyModel before = model;
  const bool applied = apply_op(model, op::CloseRing{.room_id = "r", .method = method});
  if (!applied) {
    EXPECT_EQ(model, before);
  }
  return applied;
}

TEST(CloseRing, EachMethodHasItsOwnLimit) {
  struct Case {
    const char* what;
    Walls shape;
    bool snap;  // closing_run follows the same rule
    bool bowditch;
  };
  // The gap runs from the end of the walk to its start, and the ratio divides it by the summed
  // wall lengths: 2.34 / 11.66 is about 0.2007 and is refused. From "out and back" to "two walls"
  // the walk ends where it began, so the gap cannot be the reason for a refusal: a ring of 1.0 by
  // 0.499 m fails on area, while 1.0 by 0.501 m closes.
  const Case cases[] = {
      {"equilateral triangle", {{{3000, 120}, {3000, 120}, {3000, 120}}}, true, true},
      {"gap 0.18 m: ratio 0.18 / 9.18", {{{3000, 120}, {3000, 120}, {3180, 120}}}, false, true},
      {"gap 3 m: ratio 3 / 12 = 0.25", {{{3000, 120}, {3000, 120}, {6000, 120}}}, false, false},
      {"gap 0.149 m", {{{4000, 0}, {3000, 90}, {4000, 90}, {2851, 90}}}, true, true},
      {"gap 0.151 m", {{{4000, 0}, {3000, 90}, {4000, 90}, {2849, 90}}}, false, true},
      {"ratio just under 0.2",
       {{{4000, 0}, {3000, 90}, {4000, 90}, {1250, 90}}},
       false,
       true},  // 1.75 / 12.25
      {"ratio just over 0.2",
       {{{4000, 0}, {3000, 90}, {4000, 90}, {660, 90}}},
       false,
       false},  // 2.34 / 11.66
      {"out and back: no area", {{{2000, 0}, {1000, 180}, {1000, 0}}}, false, false},
      {"0.499 m²", {{{1000, 0}, {499, 90}, {1000, 90}, {499, 90}}}, false, false},
      {"0.501 m²", {{{1000, 0}, {501, 90}, {1000, 90}, {501, 90}}}, true, true},
      {"two walls", {{{3000, 0}, {3000, 180}}}, false, false},
      {"clockwise square", {{{4000, 0}, {4000, -90}, {4000, -90}, {4000, -90}}}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(closes(c.shape, CloseMethod::snap), c.snap) << c.what;
    EXPECT_EQ(closes(c.shape, CloseMethod::closing_run), c.snap) << c.what;
    EXPECT_EQ(closes(c.shape, CloseMethod::bowditch), c.bowditch) << c.what;
  }
}

TEST(CloseRing, ASnappedRingIsTheWalkWithoutItsEndPoint) {
  SurveyModel model = room_of({{{4000, 0}, {3000, 90}, {4000, 90}, {2900, 90}}});
  ASSERT_TRUE(apply_op(model, op::CloseRing{.room_id = "r", .method = CloseMethod::closing_run}));
  const RingClosure& closed = *model.rooms[0].closed;
  EXPECT_EQ(closed.method, CloseMethod::closing_run);
  // The walk gives five points and ends at (0, 0.1). Dropping that end point leaves four vertices,
  // which must match exactly because this method moves none of them.
  Ring walked = walk_traverse({{4.0, 0}, {3.0, 90}, {4.0, 90}, {2.9, 90}}, {0, 0}, 0);
  walked.pop_back();
  EXPECT_EQ(closed.vertices, walked);
  // The stated lengths stay as measured: the last is 2.9 although the stored side from (0, 3) back
  // to the origin is 3.0 long.
  EXPECT_EQ(closed.stated_m, (std::vector<double>{4.0, 3.0, 4.0, 2.9}));
  EXPECT_FALSE(closed.reversed);
}

TEST(CloseRing, BowditchStoresTheAdjustedVertices) {
  SurveyModel model = room_of({{{4000, 0}, {3000, 90}, {4000, 90}, {2960, 90}}});
  ASSERT_TRUE(apply_op(model, op::CloseRing{.room_id = "r", .method = CloseMethod::bowditch}));
  const RingClosure& closed = *model.rooms[0].closed;
  // The walk ends at (0, 0.04) after 13.96 m, so a vertex drops by 0.04 times its share of the
  // distance walked: the second by 0.04 * 4 / 13.96 = 0.011461, the fourth by 0.04 * 11 / 13.96 =
  // 0.031519.
  const std::vector<Point> expected{{0, 0}, {4, -0.011461}, {4, 2.979943}, {0, 2.968481}};
  ASSERT_EQ(closed.vertices.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(closed.vertices[i].x, expected[i].x, 5e-7) << i;
    EXPECT_NEAR(closed.vertices[i].y, expected[i].y, 5e-7) << i;
  }
  // The figures above pin the adjustment itself; this exact comparison pins that the op stores its
  // result unchanged.
  EXPECT_EQ(closed.vertices, *bowditch_adjust({{4.0, 0}, {3.0, 90}, {4.0, 90}, {2.96, 90}}));
  EXPECT_EQ(closed.stated_m, (std::vector<double>{4.0, 3.0, 4.0, 2.96}));
}

TEST(CloseRing, AClockwiseWalkIsStoredCounterClockwiseAndMarked) {
  SurveyModel model = room_of({{{4000, 0}, {3000, -90}, {4000, -90}, {3000, -90}}});
  ASSERT_TRUE(apply_op(model, op::CloseRing{.room_id = "r", .method = CloseMethod::snap}));
  const RingClosure& closed = *model.rooms[0].closed;
  EXPECT_TRUE(closed.reversed);
  ASSERT_EQ(closed.vertices.size(), 4u);
  // The walk visits (0, 0), (4, 0), (4, -3), (0, -3). Reversing keeps the starting corner first
  // and runs through the others backwards; those get a tolerance because turning by angles leaves
  // rounding errors.
  EXPECT_EQ(closed.vertices[0], (Point{0, 0}));
  EXPECT_NEAR(closed.vertices[1].x, 0, 1e-12);
  EXPECT_NEAR(closed.vertices[1].y, -3, 1e-12);
  EXPECT_NEAR(closed.vertices[3].x, 4, 1e-12);
  EXPECT_NEAR(closed.vertices[3].y, 0, 1e-12);
  EXPECT_GT(signed_area(closed.vertices), 0);
  // The lengths are reversed along with the vertices, so entry i still belongs to the side leaving
  // vertex i: the first is now the 3 m wall that was walked last.
  EXPECT_EQ(closed.stated_m, (std::vector<double>{3.0, 4.0, 3.0, 4.0}));
}

TEST(CloseRing, AClosedRingTakesNoWallsUntilAWallChanges) {
  SurveyModel model = room_of({{{3000, 120}, {3000, 120}, {3000, 120}}});
  ASSERT_TRUE(apply_op(model, op::CloseRing{.room_id = "r", .method = CloseMethod::snap}));
  EXPECT_FALSE(apply_op(model, wall("r", 1000, 0)));
  // The length is the same 3000 as before, yet setting it is enough to make the room accept walls
  // again.
  ASSERT_TRUE(apply_op(model, op::SetWallLength{.room_id = "r", .wall_idx = 2, .length_mm = 3000}));
  EXPECT_TRUE(apply_op(model, wall("r", 1000, 0)));
}

}  // namespace
}  // namespace planfold
