// Sliding a wall: the rectangle cases, placement kept for walls that did not
// move, and each refusal at its boundary.
#include <gmock/gmock.h>

#include "edit_fixture.hpp"
#include "geometry_fixtures.hpp"
#include "planfold/edit.hpp"
#include "planfold/placement.hpp"
#include "planfold/plane.hpp"

namespace planfold {
namespace {

using namespace testing;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing_rooms::Near;

// One slide of the 4000 by 3000 mm rectangle: the lengths of all four walls afterwards, the
// operations in the order they must come, and how far the start of wall 0 moves, in metres.
struct SlideCase {
  const char* name;
  std::size_t wall;
  double distance_m;
  std::vector<std::int64_t> lengths;
  std::vector<Op> ops;
  Point shift;
};

// A slid wall keeps its own length while its two neighbours take up the distance: wall 1 out by
// 0.5 m turns walls 0 and 2 from 4000 into 4500. The shift is non-zero only for walls 0 and 3,
// which meet at the vertex where the walk starts; walls 1 and 2 leave that vertex alone.
TEST(SlideWall, RectangleWallsMoveOutAndInWithTheirNeighboursStretching) {
  const std::vector<SlideCase> cases{
      {"wall 1 out",
       1,
       0.5,
       {4500, 3000, 4500, 3000},
       {set_length(0, 4500), set_length(2, 4500), close_ring()},
       {0, 0}},
      {"wall 0 out",
       0,
       0.5,
       {4000, 3500, 4000, 3500},
       {set_length(1, 3500), set_length(3, 3500), close_ring()},
       {0, -0.5}},
      {"wall 3 in",
       3,
       -1.0,
       {3000, 3000, 3000, 3000},
       {set_length(0, 3000), set_length(2, 3000), close_ring()},
       {1.0, 0}},
      {"wall 2 in",
       2,
       -0.25,
       {4000, 2750, 4000, 2750},
       {set_length(1, 2750), set_length(3, 2750), close_ring()},
       {0, 0}},
  };
  const SurveyModel model = closed_rectangle();
  const Room& room = model.rooms[0];
  for (const SlideCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto preview = slide_wall_preview(room, c.wall, c.distance_m);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->lengths_mm, c.lengths);
    EXPECT_THAT(preview->shift, Near(c.shift.x, c.shift.y));
    // The preview and the operations are separate calls, so both are held to the same lengths, the
    // operations by applying them to the model.
    const auto ops = slide_wall(room, c.wall, c.distance_m);
    ASSERT_TRUE(ops);
    EXPECT_EQ(*ops, c.ops);
    EXPECT_EQ(lengths_of(applied(model, *ops).rooms[0]), c.lengths);
  }
}

TEST(SlideWall, APlacedRoomMovesSoTheWallsThatStayedKeepTheirPlace) {
  for (const double rotation : {0.0, 90.0, 30.0}) {
    SCOPED_TRACE(rotation);
    const SurveyModel model = closed_rectangle(
        op::PlaceRoom{.room_id = "r", .rotation_deg = rotation, .tx_mm = 2000, .ty_mm = 1000});
    const Room& before = model.rooms[0];
    const auto preview = slide_wall_preview(before, 0, 0.5);
    const auto ops = slide_wall(before, 0, 0.5);
    ASSERT_TRUE(preview && ops);
    // Two lengths, the closing and a new placement. The placement comes last, and is needed
    // because the walk's start moved with wall 0.
    ASSERT_EQ(ops->size(), 4u);
    if (rotation == 0.0) {
      // The start moves by (0, -0.5) m, so unrotated only ty changes: 1000 - 500 = 500. At 30
      // degrees the same shift turns into about (0.25, -0.433) m, which is no longer whole
      // millimetres.
      EXPECT_EQ((*ops)[3], Op(op::PlaceRoom{.room_id = "r", .rotation_deg = 0, .tx_mm = 2000, .ty_mm = 500}));
    }
    const SurveyModel after = applied(model, *ops);
    const Ring was = room_plan_vertices(before);
    const Ring is = room_plan_vertices(after.rooms[0]);
    // Wall 2 (from vertex 2 to 3) stayed put; wall 0 moved half a metre out.
    // Within the half millimetre a whole-millimetre placement may shift.
    EXPECT_LT(plane::distance(is[2], was[2]), 5e-4);
    EXPECT_LT(plane::distance(is[3], was[3]), 5e-4);
    EXPECT_NEAR(plane::distance(is[0], was[0]), 0.5, 1e-3);
    ASSERT_EQ(preview->ring.size(), 4u);
    // The preview's ring is in plan coordinates, placement included, so it can be compared
    // directly with the applied room.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(plane::distance(preview->ring[i], is[i]), 0.0, 1e-3);
  }
}

TEST(SlideWall, RefusesWhatItCannotDo) {
  const Room closed = closed_rectangle().rooms[0];
  EXPECT_EQ(slide_wall(closed, 1, 0.0).error(), EditRefusal::NothingToDo);
  EXPECT_EQ(slide_wall(closed, 1, 0.0004).error(), EditRefusal::NothingToDo) << "rounds to no change";
  // The walls are numbered 0 to 3, so 4 is the first index past the end.
  EXPECT_EQ(slide_wall(closed, 4, 0.5).error(), EditRefusal::NoSuchWall);
  EXPECT_EQ(slide_wall(room_of({{4000, 0}, {3000, 90}, {4000, 90}}, false).rooms[0], 1, 0.5).error(),
            EditRefusal::RingOpen);
  // Walls 0 and 2 may shrink to 50 mm (a sliver, refused as a shape), not below.
  EXPECT_EQ(slide_wall(closed, 1, -3.95).error(), EditRefusal::BadShape);
  // 4000 - 3951 leaves 49 mm, one below the shortest wall, so the length is refused before the
  // shape matters; 3.95 leaves exactly 50.
  EXPECT_EQ(slide_wall(closed, 1, -3.951).error(), EditRefusal::LengthOutOfRange);
  // 3000 + 97000 is exactly 100000 mm, which is still allowed; one millimetre more is not.
  EXPECT_TRUE(slide_wall(closed, 0, 97.0));
  EXPECT_EQ(slide_wall(closed, 0, 97.001).error(), EditRefusal::LengthOutOfRange) << "past 100 m";

  // An L-shaped wall split in two by a straight joint: the halves are parallel.
  const Room split = room_of({{2000, 0}, {2000, 0}, {3000, 90}, {4000, 90}, {3000, 90}}).rooms[0];
  // Walls 0 and 1 run in the same direction, so after sliding one of them its line would never
  // meet the other's. Wall 2 has square neighbours on both sides and slides freely, although one
  // of them is half of the split wall.
  EXPECT_EQ(slide_wall(split, 0, 0.5).error(), EditRefusal::ParallelNeighbour);
  EXPECT_EQ(slide_wall(split, 1, 0.5).error(), EditRefusal::ParallelNeighbour);
  EXPECT_TRUE(slide_wall(split, 2, 0.5));
}

TEST(SlideWall, ABowditchRoomKeepsItsMethod) {
  // The walk ends at (0, 0.5) m, 500 mm short of its start. Snapping refuses gaps well below that,
  // so falling back to it after a slide would make the room impossible to close.
  SurveyModel model = room_of({{4000, 0}, {3000, 90}, {4000, 90}, {2500, 90}}, false);
  model = build({close_ring(CloseMethod::bowditch)}, std::move(model));
  const auto ops = slide_wall(model.rooms[0], 1, 0.5);
  ASSERT_TRUE(ops);
  // The room has no placement, so the closing is the last operation.
  EXPECT_EQ(ops->back(), Op(close_ring(CloseMethod::bowditch)));
  applied(model, *ops);
}

TEST(RingForLengths, ClosesByTheMethodAndRefusesGapsSliversAndCrossings) {
  // Only the turns are filled in, because the lengths are passed to ring_for_lengths separately.
  const auto walls = [](std::vector<double> turns) {
    std::vector<Wall> out(turns.size());
    for (std::size_t i = 0; i < turns.size(); ++i) out[i].turn_deg = turns[i];
    return out;
  };
  const std::vector<Wall> rectangle = walls({0, 90, 90, 90});
  // The last side should be 3000, so 2851 leaves a gap of 149 mm and 2849 one of 151; snapping
  // takes the first and not the second.
  EXPECT_EQ(ring_for_lengths(rectangle, {4000, 3000, 4000, 2851}, CloseMethod::snap).value().size(), 4u);
  EXPECT_EQ(ring_for_lengths(rectangle, {4000, 3000, 4000, 2849}, CloseMethod::snap).error(),
            EditRefusal::CannotClose);
  // A gap of 1000 mm on a 13000 mm walk is under 8 percent. With a last side of 500 it is 2500 on
  // 11500, about 22 percent.
  EXPECT_TRUE(ring_for_lengths(rectangle, {4000, 3000, 4000, 2000}, CloseMethod::bowditch));
  EXPECT_EQ(ring_for_lengths(rectangle, {4000, 3000, 4000, 500}, CloseMethod::bowditch).error(),
            EditRefusal::CannotClose)
      << "a gap over a fifth of the walk";
  EXPECT_EQ(ring_for_lengths(rectangle, {1000, 500, 1000, 500}, CloseMethod::snap).error(),
            EditRefusal::BadShape)
      << "0.5 m² is no room";
  // Out and straight back closes exactly but encloses nothing, so it is the shape that is refused
  // and not a gap.
  EXPECT_EQ(ring_for_lengths(walls({0, 180}), {4000, 4000}, CloseMethod::snap).error(),
            EditRefusal::BadShape);
  // (0,0) (4,0) (0,3) (2,3): the last side crosses the second.
  EXPECT_EQ(ring_for_lengths(walls({0, 143.13010235415598, -143.13010235415598, 236.30993247402023}),
                             {4000, 5000, 2000, 3606}, CloseMethod::snap)
                .error(),
            EditRefusal::BadShape);
}

TEST(SlideDistance, IsTheDragAlongTheWallsOutwardNormalOnThePlan) {
  const Room plain = closed_rectangle().rooms[0];
  // Only the part of the drag along the normal counts: of (0.3, -0.5) the 0.3 runs along the wall
  // and drops out.
  EXPECT_DOUBLE_EQ(*slide_distance(plain, 0, {1, 1}, {1.3, 0.5}), 0.5);  // wall 0 faces -y
  EXPECT_DOUBLE_EQ(*slide_distance(plain, 1, {1, 1}, {1.5, 7}), 0.5);    // wall 1 faces +x
  const Room turned = closed_rectangle(op::PlaceRoom{.room_id = "r", .rotation_deg = 90}).rooms[0];
  EXPECT_NEAR(*slide_distance(turned, 0, {0, 0}, {0.5, 0}), 0.5, 1e-12);  // now faces +x
  // Walked clockwise the ring is stored reversed; the normal still points out.
  const Room clockwise = room_of({{4000, 0}, {3000, -90}, {4000, -90}, {3000, -90}}).rooms[0];
  // Turning right puts the room below wall 0, so outward is +y here, the opposite of the same wall
  // in the plain rectangle.
  EXPECT_DOUBLE_EQ(*slide_distance(clockwise, 0, {0, 0}, {0, 0.5}), 0.5);
  // Lengths come back in the order the walls were walked, whichever way the ring is stored.
  EXPECT_EQ(slide_wall_preview(clockwise, 0, 0.5)->lengths_mm,
            (std::vector<std::int64_t>{4000, 3500, 4000, 3500}));

  // An index past the last wall and a room that is not closed both give no distance rather than
  // zero.
  EXPECT_FALSE(slide_distance(plain, 4, {0, 0}, {1, 1}));
  EXPECT_FALSE(slide_distance(room_of({{4000, 0}}, false).rooms[0], 0, {0, 0}, {1, 1}));
}

}  // namespace
}  // namespace planfold
