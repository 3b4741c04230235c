/*
 * Checks the helpers that turn an editor gesture into furniture in a room: splitting a run into
 * unit widths, laying the units along a wall, and adding, moving, resizing or turning a single
 * piece. Points and drags go in as metres on the plan, while fixtures come back in whole
 * millimetres in the room's own frame, so several cases pass through a turned placement. Apart
 * from adding a piece, the operations return either a result or a FixtureRefusal. The tests assert
 * has_value before they dereference, and compare refusals through std::unexpected.
 */
#include "planfold/fixture_aids.hpp"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "geometry_fixtures.hpp"
#include "rooms.hpp"

namespace planfold {
namespace {

using testing::box;
using testing_rooms::closed_room;
using testing_rooms::kRectangle;
using testing_rooms::kRightTurnSquare;
using testing_rooms::open_room;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A closed counterclockwise 4 m × 3 m room: wall 0 runs from (0, 0) to (4, 0).
Room rectangle() {
  return closed_room(kRectangle);
}

// A remainder of 50 mm or more becomes a last, narrower unit: 1250 = 2 × 600 + 50 keeps it, while
// 1840 = 3 × 600 + 40 drops the 40. The same rule lets a run shorter than one unit through as a
// single 599. A zero or negative length or unit gives an empty list, so callers need no guard
// against dividing by zero.
TEST(SplitRun, WholeUnitsThenARemainderOfFiftyOrMore) {
  struct Case {
    std::int64_t length;
    std::int64_t unit;
    std::vector<std::int64_t> widths;
  };
  const Case cases[] = {
      {1230, 600, {600, 600}},
      {1250, 600, {600, 600, 50}},
      {2000, 600, {600, 600, 600, 200}},
      {1840, 600, {600, 600, 600}},
      {599, 600, {599}},
      {40, 600, {}},
      {0, 600, {}},
      {-600, 600, {}},
      {600, 0, {}},
      {600, -20, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_run(c.length, c.unit), c.widths) << c.length << "/" << c.unit;
}

TEST(SplitRun, ListsAtMostOneUnitMoreThanARunMayHold) {
  // 130000 holds 216 whole units and 400 over. The list stops at 201 whole units but still ends
  // with that 400, because the remainder comes from the full length and not from what the listed
  // units leave.
  std::vector<std::int64_t> expected(201, 600);
  expected.push_back(400);
  EXPECT_EQ(split_run(130000, 600), expected);
  // Without the cap this length would ask for about 4.6 × 10^17 entries. One unit past the limit
  // of 200 is enough for a caller to see that the run is too long.
  EXPECT_EQ(split_run(kMax, 20).size(), 201u);  // remainder 7 is dropped
}

TEST(FixtureRun, LaysUnitsBackToTheWallFromEitherEnd) {
  const Room room = rectangle();
  // In order: wall index, run length, unit width, kind, from_end and the prefix for the ids, which
  // are numbered from 1.
  RunRequest run{0, 1800, 600, "baseunit", false, "k"};
  const auto from_start = fixture_run_preview(room, run);
  ASSERT_TRUE(from_start.has_value());
  ASSERT_EQ(from_start->size(), 3u);
  // A fixture's position is its centre. Unit i covers 600 i to 600 (i + 1) along the wall, so the
  // centres are 300, 900 and 1500, and y is half the 600 depth, which puts the back on y = 0.
  const std::int64_t xs[] = {300, 900, 1500};
  for (std::size_t i = 0; i < 3; ++i) {
    const Fixture& f = (*from_start)[i];
    EXPECT_EQ(f.fixture_id, "k-" + std::to_string(i + 1));
    EXPECT_EQ(f.kind, "baseunit");
    EXPECT_EQ(f.x_mm, xs[i]);
    EXPECT_EQ(f.y_mm, 300);
    EXPECT_EQ(f.width_mm, 600);
    EXPECT_EQ(f.depth_mm, 600);
    EXPECT_EQ(f.rotation_deg, 0.0);
    EXPECT_FALSE(f.name || f.height_mm || f.elevation_mm);
  }

  run.from_end = true;
  const auto from_end = fixture_run_preview(room, run);
  ASSERT_TRUE(from_end.has_value());
  ASSERT_EQ(from_end->size(), 3u);
  // Counted from the far end at x = 4000, the first centre is 4000 - 300 = 3700 and the list then
  // runs back towards the start of the wall.
  EXPECT_EQ((*from_end)[0].x_mm, 3700);
  EXPECT_EQ((*from_end)[1].x_mm, 3100);
  EXPECT_EQ((*from_end)[2].x_mm, 2500);
  EXPECT_EQ((*from_end)[2].y_mm, 300);

  // The operation must carry the same fixtures as the preview, ids and order included, so that
  // what the user was shown is what gets added.
  const auto op = add_fixture_run_op(room, run);
  ASSERT_TRUE(op.has_value());
  EXPECT_EQ(op->room_id, "r1");
  EXPECT_EQ(op->fixtures, *from_end);
}

TEST(FixtureRun, ClockwiseRoomsGetTheirUnitsOnTheInsideFacingIn) {
  // Walked with right turns, the room lies below wall 0.
  const auto run = fixture_run_preview(closed_room(kRightTurnSquare), {0, 1250, 600, "worktop", false, "w"});
  ASSERT_TRUE(run.has_value());
  ASSERT_EQ(run->size(), 3u);
  EXPECT_EQ((*run)[0].x_mm, 300);
  EXPECT_EQ((*run)[0].y_mm, -310);  // half the worktop's 620 mm depth
  // 1250 splits into 600, 600 and 50, so the narrow last unit is centred at 1200 + 25 = 1225.
  EXPECT_EQ((*run)[2].x_mm, 1225);
  EXPECT_EQ((*run)[2].width_mm, 50);
  EXPECT_EQ((*run)[0].rotation_deg, 180.0);
}

// Rows sit in pairs on both sides of a limit. The largest Index must be refused as a missing wall,
// so the bounds check cannot rely on adding one to it. 100000 / 600 passes because it makes 166
// units and a 400 remainder, 167 pieces in all. 20049 / 100 passes because its remainder of 49 is
// dropped, leaving exactly 200.
TEST(FixtureRun, RefusesAtEachBoundaryWithItsSentence) {
  struct Case {
    Index wall;
    std::int64_t length;
    std::int64_t unit;
    std::optional<FixtureRefusal> refusal;
  };
  using enum FixtureRefusal;
  const Case cases[] = {
      {3, 3000, 600, std::nullopt},
      {4, 3000, 600, WallMissing},
      {std::numeric_limits<Index>::max(), 600, 600, WallMissing},
      {0, 1800, 19, SizeOutOfRange},
      {0, 1800, 20, std::nullopt},
      {0, 1800, 10000, std::nullopt},
      {0, 1800, 10001, SizeOutOfRange},
      {0, 100000, 10, SizeOutOfRange},  // the unit is checked before the length
      {0, 100000, 600, std::nullopt},
      {0, 100001, 600, RunTooLong},
      {0, 50, 600, std::nullopt},
      {0, 49, 600, RunTooShort},
      {0, 0, 600, RunTooShort},
      {0, -1, 600, RunTooShort},
      {0, 20000, 100, std::nullopt},  // exactly 200 units
      {0, 20100, 100, TooManyUnits},
      {0, 20050, 100, TooManyUnits},  // 200 units and a kept remainder
      {0, 20049, 100, std::nullopt},
  };
  Room room = rectangle();
  room.walls[0].length_mm = 100000;  // the stated length is checked; the drawn edge is unchanged
  for (const Case& c : cases) {
    const auto run = fixture_run_preview(room, {c.wall, c.length, c.unit, "baseunit", false, "u"});
    if (c.refusal) {
      // The comparison also fails when run holds fixtures, so a wrongly accepted request is
      // reported here without a separate has_value check.
      EXPECT_EQ(run, std::unexpected(*c.refusal)) << c.wall << " " << c.length << "/" << c.unit;
    } else {
      EXPECT_TRUE(run.has_value()) << c.wall << " " << c.length << "/" << c.unit;
    }
  }
  EXPECT_EQ(fixture_run_preview(Room{}, {0, 600, 600, "baseunit", false, "u"}), std::unexpected(WallMissing));
}

// The wording is compared in full, including the dash. The last sentence spells out the 20 mm and
// 10000 mm limits, so changing those limits means changing the text as well.
TEST(FixtureRefusal, SentencesAsTheEditorShowsThem) {
  using enum FixtureRefusal;
  EXPECT_EQ(refusal_sentence(FixtureMissing), "That piece of furniture is not in this room any more");
  EXPECT_EQ(refusal_sentence(WallMissing), "That wall is not in this room any more");
  EXPECT_EQ(refusal_sentence(RunTooLong), "The run is longer than the wall");
  EXPECT_EQ(refusal_sentence(RunTooShort), "The run is too short for a unit");
  EXPECT_EQ(refusal_sentence(TooManyUnits), "That is too many units for one run — check the figures");
  EXPECT_EQ(refusal_sentence(SizeOutOfRange), "Sizes run from 20 mm to 10 m");
}

// The piece faces the side of the wall that the point lies on: 0.3 m left of wall 0 gives 0, 0.3 m
// right of it gives 180. A point exactly on the wall has no side, so the inside of the room
// decides, and that differs between the two windings. With no walls the rotation stays 0.
TEST(AddFixture, BackToTheNearestWallWithTheKindsSize) {
  struct Case {
    const char* what;
    Room room;
    double x, y;
    double rotation;
  };
  Room placed = rectangle();
  // A quarter turn, then a shift of 5 m along x. The room point (2, 0.3) turns to (-0.3, 2) and
  // lands at (4.7, 2), which is why the placed case expects the same rotation as the first one.
  placed.placement = Placement{90, 5, 0};
  const Case cases[] = {
      {"left of wall 0", rectangle(), 2, 0.3, 0},
      {"right of wall 0", rectangle(), 2, -0.3, 180},
      {"on wall 0, counterclockwise", rectangle(), 2, 0, 0},
      {"on wall 0, clockwise", closed_room(kRightTurnSquare), 2, 0, 180},
      {"by wall 3", rectangle(), 0.2, 1.5, 270},
      {"placed room, plan point", placed, 5 - 0.3, 2, 0},
      {"room without walls", Room{}, 1, 1, 0},
  };
  for (const Case& c : cases) {
    const op::AddFixture op = add_fixture_op(c.room, "f1", "sofa", c.x, c.y);
    EXPECT_EQ(op.fixture.rotation_deg, c.rotation) << c.what;
    EXPECT_EQ(op.fixture.width_mm, 2000) << c.what;
    EXPECT_EQ(op.fixture.depth_mm, 900) << c.what;
  }
  const op::AddFixture placed_op = add_fixture_op(placed, "f1", "oven", 5 - 0.3, 2);
  EXPECT_EQ(placed_op.room_id, "r1");
  EXPECT_EQ(placed_op.fixture.fixture_id, "f1");
  EXPECT_EQ(placed_op.fixture.x_mm, 2000);
  EXPECT_EQ(placed_op.fixture.y_mm, 300);
  // The catalogue has no entry for an oven, so this is the default width of 600.
  EXPECT_EQ(placed_op.fixture.width_mm, 600);
  EXPECT_FALSE(placed_op.fixture.name || placed_op.fixture.height_mm || placed_op.fixture.elevation_mm);
}

TEST(MoveFixture, ByTheDragInTheRoomsOwnFrame) {
  Room room = rectangle();
  room.fixtures.push_back(box("f", 1000, 500, 600, 600, 30));
  // The four numbers are the start and end of the drag in metres. The difference is what counts:
  // +0.25 and -0.1 take the centre from (1000, 500) to (1250, 400), while rotation and size carry
  // over.
  const auto moved = move_fixture_op(room, "f", {1.0, 1.0, 1.25, 0.9});
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->x_mm, 1250);
  EXPECT_EQ(moved->y_mm, 400);
  EXPECT_EQ(moved->rotation_deg, 30.0);
  EXPECT_EQ(moved->width_mm, 600);

  room.placement = Placement{90, 5, 0};  // plan +x is the room's -y
  // The room still holds the piece at (1000, 500), since the first move returned a changed copy.
  // One metre along plan x becomes -1000 in the room's y, giving -500; a place outside the walls
  // is not refused here.
  const auto placed = move_fixture_op(room, "f", {5, 0, 6, 0});
  ASSERT_TRUE(placed.has_value());
  EXPECT_EQ(placed->x_mm, 1000);
  EXPECT_EQ(placed->y_mm, -500);

  EXPECT_EQ(move_fixture_op(room, "g", {0, 0, 1, 1}), std::unexpected(FixtureRefusal::FixtureMissing));
  const auto far = move_fixture_op(room, "f", {0, 0, 1e300, -1e300});
  ASSERT_TRUE(far.has_value());  // saturates; the model refuses it when applied
  // The quarter turn maps the plan drag (1e300, -1e300) to (-1e300, -1e300) in the room, so both
  // coordinates end at the lowest value.
  EXPECT_EQ(far->x_mm, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(far->y_mm, std::numeric_limits<std::int64_t>::min());
}

// Resizing moves the centre by half the change, so that the side touching a wall stays put. With
// its back on y = 0, a depth of 300 puts the centre at 150 and a depth of 900 at 450. The corner
// piece has its left side on x = 0, so a width of 1000 centres it at 500. Where neither end is
// nearer a wall, the piece grows evenly and the centre stays.
TEST(ResizeFixture, KeepsTheEndAgainstAWallInPlace) {
  Room room = rectangle();
  room.fixtures.push_back(box("back", 2000, 300, 600, 600));    // back on wall 0
  room.fixtures.push_back(box("corner", 300, 1500, 600, 600));  // left side on wall 3
  room.fixtures.push_back(box("table", 2000, 1500, 1000, 600));
  struct Case {
    const char* id;
    FixtureAxis axis;
    std::int64_t size;
    std::int64_t x, y;
  };
  const Case cases[] = {
      {"back", FixtureAxis::depth, 300, 2000, 150},    {"back", FixtureAxis::depth, 900, 2000, 450},
      {"back", FixtureAxis::width, 1000, 2000, 300},  // both ends equally far from a wall
      {"corner", FixtureAxis::width, 1000, 500, 1500}, {"table", FixtureAxis::width, 1400, 2000, 1500},
  };
  for (const Case& c : cases) {
    const auto box = resize_fixture_op(room, c.id, c.axis, c.size);
    ASSERT_TRUE(box.has_value()) << c.id;
    EXPECT_EQ(box->x_mm, c.x) << c.id << " " << c.size;
    EXPECT_EQ(box->y_mm, c.y) << c.id << " " << c.size;
    EXPECT_EQ(c.axis == FixtureAxis::width ? box->width_mm : box->depth_mm, c.size);
  }

  using enum FixtureRefusal;
  EXPECT_EQ(resize_fixture_op(room, "none", FixtureAxis::width, 600), std::unexpected(FixtureMissing));
  // The elements are spelled as std::int64_t because a braced list in a range-for needs a single
  // type. The hugely negative size must be refused like any other one out of range.
  for (std::int64_t size : {std::int64_t{19}, std::int64_t{10001}, -kMax}) {
    EXPECT_EQ(resize_fixture_op(room, "back", FixtureAxis::depth, size), std::unexpected(SizeOutOfRange));
  }
  for (std::int64_t size : {20, 10000})
    EXPECT_TRUE(resize_fixture_op(room, "back", FixtureAxis::depth, size));
}

// Turning sets the angle from the wall and ignores the old 45 degrees. Square to wall 3 is 270;
// across adds a quarter turn, and 360 is stored as 0. The position stays as it was.
TEST(TurnFixture, SquareToTheNearestWallOrAcrossIt) {
  Room room = rectangle();
  room.fixtures.push_back(box("f", 300, 1500, 600, 600, 45));  // by wall 3, which faces 270
  const auto square = turn_fixture_op(room, "f", false);
  ASSERT_TRUE(square.has_value());
  EXPECT_EQ(square->rotation_deg, 270.0);
  EXPECT_EQ(square->x_mm, 300);
  EXPECT_EQ(square->depth_mm, 600);
  const auto across = turn_fixture_op(room, "f", true);
  ASSERT_TRUE(across.has_value());
  EXPECT_EQ(across->rotation_deg, 0.0);
  EXPECT_EQ(turn_fixture_op(room, "x", true), std::unexpected(FixtureRefusal::FixtureMissing));
}

// The distance is measured from the middle of the back, not from the centre. In the piece turned
// by 180 with a depth of 2400, the centre at y = 1400 is nearer wall 0, but its back lies at 1400
// + 1200 = 2600, only 400 from wall 2.
TEST(FixtureAgainstWall, TheWallNearestTheMiddleOfItsBack) {
  const Room room = rectangle();
  EXPECT_EQ(fixture_against_wall(room, box("f", 2000, 300, 600, 600)), 0u);
  EXPECT_EQ(fixture_against_wall(room, box("f", 3700, 1500, 600, 600, 90)), 1u);
  EXPECT_EQ(fixture_against_wall(room, box("f", 2000, 2700, 600, 600, 180)), 2u);
  // Turned away from wall 0, its back is nearer the far wall.
  EXPECT_EQ(fixture_against_wall(room, box("f", 2000, 1400, 600, 2400, 180)), 2u);
  EXPECT_EQ(fixture_against_wall(Room{}, box("f", 0, 0, 600, 600)), std::nullopt);
  // An unclosed room with a single wall still gives an answer; having no walls at all is what
  // yields nullopt.
  EXPECT_EQ(fixture_against_wall(open_room({{3000, 0}}), box("f", 0, 0, 600, 600)), 0u);
}

}  // namespace
}  // namespace planfold
