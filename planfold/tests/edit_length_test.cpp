// Setting a wall's length: the rectangle cases, the compensating wall, the
// closing gap, and the model accepting what comes out.
#include "edit_fixture.hpp"
#include "planfold/edit.hpp"

namespace planfold {
namespace {

using namespace testing;

op::SetWallLength measured(Index wall_idx, std::int64_t length_mm) {
  op::SetWallLength op = set_length(wall_idx, length_mm);
  op.source = MeasureSource::disto;
  op.reading = "12.345 m";
  return op;
}

struct LengthCase {
  const char* name;
  SurveyModel model;
  std::size_t wall;
  std::int64_t length_mm;
  std::vector<Op> ops;
};

TEST(SetWallLength, KeepsAClosedRoomClosedWhenAnotherWallCanTakeUpTheChange) {
  const SurveyModel open = room_of({{4000, 0}, {3000, 90}, {4000, 90}, {3000, 90}}, false);
  const SurveyModel nearly = room_of({{4000, 0}, {3000, 90}, {4000, 90}, {2960, 90}});
  const SurveyModel bowditch = build({close_ring(CloseMethod::bowditch)},
                                     room_of({{4000, 0}, {3000, 90}, {4000, 90}, {2700, 90}}, false));
  const std::vector<LengthCase> cases{
      {"longer, opposite wall follows",
       closed_rectangle(),
       0,
       4100,
       {measured(0, 4100), set_length(2, 4100), close_ring()}},
      {"shorter side, the next opposite wall follows",
       closed_rectangle(),
       3,
       2500,
       {measured(3, 2500), set_length(1, 2500), close_ring()}},
      {"same length", closed_rectangle(), 0, 4000, {}},
      {"open room", open, 0, 4100, {measured(0, 4100)}},
      {"the change itself closes the gap", nearly, 3, 3000, {measured(3, 3000), close_ring()}},
      {"the room's own method",
       bowditch,
       0,
       4100,
       {measured(0, 4100), set_length(2, 4100), close_ring(CloseMethod::bowditch)}},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Op> ops =
        set_wall_length_ops(c.model.rooms[0], c.wall, c.length_mm, MeasureSource::disto, "12.345 m");
    EXPECT_EQ(ops, c.ops);
    const SurveyModel after = applied(c.model, ops);
    if (!ops.empty()) {
      EXPECT_EQ(after.rooms[0].walls[c.wall].remeasured_by.back(), "12.345 m");
    }
    EXPECT_EQ(after.rooms[0].closed.has_value(), c.model.rooms[0].closed.has_value());
  }
}

TEST(SetWallLength, ReopensTheRoomWhenNoWallCanCompensate) {
  // A 3-4-5 triangle: wall 0 is square to wall 1, and stretching the hypotenuse
  // with it leaves a gap, so the length alone goes in and the ring opens.
  const SurveyModel triangle = room_of({{4000, 0}, {3000, 90}, {5000, 126.86989764584402}});
  const Room& room = triangle.rooms[0];
  EXPECT_EQ(keep_closed_length_change(room, 1, 3500).error(), EditRefusal::NoCompensation);
  const std::vector<Op> ops = set_wall_length_ops(room, 1, 3500, std::nullopt, std::nullopt);
  EXPECT_EQ(ops, std::vector<Op>{set_length(1, 3500)});
  EXPECT_FALSE(applied(triangle, ops).rooms[0].closed);

  // A wall too long for the compensation leaves the length for the model to judge.
  EXPECT_EQ(keep_closed_length_change(closed_rectangle().rooms[0], 0, 100'001).error(),
            EditRefusal::LengthOutOfRange);
  EXPECT_EQ(set_wall_length_ops(closed_rectangle().rooms[0], 0, 100'001, std::nullopt, std::nullopt),
            std::vector<Op>{set_length(0, 100'001)});
}

TEST(KeepClosedLengthChange, RefusalsAtTheirBoundaries) {
  const Room closed = closed_rectangle().rooms[0];
  EXPECT_EQ(keep_closed_length_change(room_of({{4000, 0}, {3000, 90}}, false).rooms[0], 0, 4100).error(),
            EditRefusal::RingOpen);
  EXPECT_EQ(keep_closed_length_change(closed, 4, 4100).error(), EditRefusal::NoSuchWall);
  EXPECT_EQ(keep_closed_length_change(closed, 0, 49).error(), EditRefusal::LengthOutOfRange);
  EXPECT_EQ(keep_closed_length_change(closed, 0, 4000).error(), EditRefusal::NothingToDo);
  // Wall 2 shrinks to 50 mm at most: wall 0 at 50 would be a sliver of 0.15 m².
  EXPECT_EQ(keep_closed_length_change(closed, 0, 50).error(), EditRefusal::NoCompensation);
  EXPECT_TRUE(keep_closed_length_change(closed, 0, 400));
}

}  // namespace
}  // namespace planfold
