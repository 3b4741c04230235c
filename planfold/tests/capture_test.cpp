// Laser capture: each sheet's ranges at their boundaries, the bearing
// snapping, shots from the other side, picks, and the walking hand.
#include "planfold/capture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace planfold {
namespace {

// Builds a request that the sheet would normally take. Editing is allowed from the start, so a
// refusal comes from the reading or from what the case itself changes.
ShotRequest shot_on(SheetMode sheet, double metres) {
  ShotRequest request;
  request.metres = metres;
  request.editor.sheet_mode = sheet;
  request.editor.editable = true;
  return request;
}

// The millimetres are empty when the reading never became a usable length; other refusals carry
// the measured figure along.
shot::Refused refused(ShotRefusalReason why, std::optional<std::int64_t> mm) {
  return {ShotRefusal{.why = why}, mm};
}

struct ReadingCase {
  const char* name;
  ShotRequest request;
  ShotAction action;
};

// The request is taken by value and handed to the change by reference, so the caller's copy is
// untouched and calls can be nested to combine changes.
ShotRequest with(ShotRequest request, auto change) {
  change(request);
  return request;
}

// Limits are inclusive and apply to the rounded millimetres. Walls take 50 to 100000, ceilings 300
// to 6000 and reveal thicknesses 50 to 1000, and the cases sit on these limits and 1 mm outside
// them.
TEST(LaserShot, EachSheetTakesItsRangeAndRefusesOutsideIt) {
  using R = ShotRefusalReason;
  using enum SheetMode;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Vertical shots set the ceiling even on the wall sheet, but on the detail sheet the active
  // field takes them.
  const auto vertical = [](ShotRequest& r) { r.vertical = true; };
  // Readings are rounded to whole millimetres before anything else is judged: 0.0004 m rounds to 0
  // and counts as no reading, while 0.0005 m rounds up to 1 and is taken.
  const std::vector<ReadingCase> cases{
      {"under half a millimetre", shot_on(empty, 0.0004), refused(R::no_reading, std::nullopt)},
      {"not a number", shot_on(empty, nan), refused(R::no_reading, std::nullopt)},
      {"infinite", shot_on(empty, inf), refused(R::no_reading, std::nullopt)},
      {"zero", shot_on(empty, 0), refused(R::no_reading, std::nullopt)},
      {"negative", shot_on(empty, -2), refused(R::no_reading, std::nullopt)},
      {"half a millimetre rounds up", shot_on(detail, 0.0005), shot::FillField{DetailField::offset, 1}},
      {"read only", with(shot_on(wall, 3), [](ShotRequest& r) { r.editor.editable = false; }),
       refused(R::read_only, 3000)},
      {"busy", with(shot_on(wall, 3), [](ShotRequest& r) { r.editor.busy = true; }), refused(R::busy, 3000)},
      {"covered", with(shot_on(wall, 3), [](ShotRequest& r) { r.editor.covered = true; }),
       refused(R::covered, 3000)},
      {"vertical on the wall sheet", with(shot_on(wall, 2.4), vertical), shot::SetCeiling{2400}},
      {"vertical too high", with(shot_on(wall, 6.001), vertical), refused(R::not_a_ceiling_height, 6001)},
      {"vertical too low", with(shot_on(ceiling, 0.299), vertical), refused(R::not_a_ceiling_height, 299)},
      {"vertical lowest", with(shot_on(ceiling, 0.3), vertical), shot::SetCeiling{300}},
      {"ceiling sheet, horizontal", shot_on(ceiling, 6), shot::SetCeiling{6000}},
      {"vertical before a room", with(shot_on(empty, 2.4), vertical), refused(R::ceiling_before_room, 2400)},
      {"vertical on the detail sheet",
       with(with(shot_on(detail, 2.4), vertical),
            [](ShotRequest& r) { r.editor.active_field = DetailField::head; }),
       shot::FillField{DetailField::head, 2400}},
      {"empty: too short", shot_on(empty, 0.049), refused(R::too_short_for_wall, 49)},
      {"empty: shortest", shot_on(empty, 0.05), shot::StartRoom{50}},
      {"empty: longest", shot_on(empty, 100), shot::StartRoom{100000}},
      {"empty: too long", shot_on(empty, 100.001), refused(R::too_long_for_wall, 100001)},
      {"wall: ring closed", with(shot_on(wall, 3), [](ShotRequest& r) { r.editor.ring_closed = true; }),
       refused(R::ring_closed, 3000)},
      {"wall: too short", shot_on(wall, 0.049), refused(R::too_short_for_wall, 49)},
      {"wall: too long", shot_on(wall, 100.001), refused(R::too_long_for_wall, 100001)},
      {"wall: first wall", shot_on(wall, 3), shot::AddWall{3000, std::nullopt}},
      {"wallEdit: nothing selected", shot_on(wallEdit, 3), refused(R::elsewhere, 3000)},
      {"wallEdit: already reads",
       with(shot_on(wallEdit, 3),
            [](ShotRequest& r) {
              // The wall already measures exactly the 3000 mm just shot, so the refusal names the
              // wall and nothing is rewritten.
              r.editor.selected_wall = 2;
              r.editor.selected_wall_mm = 3000;
            }),
       shot::Refused{ShotRefusal{.why = R::already_reads, .wall_idx = 2}, 3000}},
      {"wallEdit: too short before already reads",
       with(shot_on(wallEdit, 0.04),
            [](ShotRequest& r) {
              // Here 40 mm both matches the stored length and lies below the 50 mm minimum. The
              // range check has to come first for this reason to be reported.
              r.editor.selected_wall = 2;
              r.editor.selected_wall_mm = 40;
            }),
       refused(R::too_short_for_wall, 40)},
      {"wallEdit: new length",
       with(shot_on(wallEdit, 3.2),
            [](ShotRequest& r) {
              // Same wall, but 3200 differs from the stored 3000, so the shot becomes a new
              // length.
              r.editor.selected_wall = 2;
              r.editor.selected_wall_mm = 3000;
            }),
       shot::SetWallLength{2, 3200}},
      {"detail: any reading", shot_on(detail, 250), shot::FillField{DetailField::offset, 250000}},
      {"library", shot_on(library, 1), refused(R::pick_a_wall_first, 1000)},
      {"arm", shot_on(arm, 1), refused(R::elsewhere, 1000)},
      {"opening", shot_on(opening, 1), refused(R::elsewhere, 1000)},
      {"radiator", shot_on(radiator, 1), refused(R::elsewhere, 1000)},
      {"heat", shot_on(heat, 1), refused(R::elsewhere, 1000)},
      {"place: thinnest", shot_on(place, 0.05), shot::WallThickness{50}},
      {"place: thickest", shot_on(place, 1), shot::WallThickness{1000}},
      {"place: too thick", shot_on(place, 1.001), refused(R::not_a_reveal_thickness, 1001)},
      {"place: too thin", shot_on(place, 0.049), refused(R::not_a_reveal_thickness, 49)},
      {"furnish", shot_on(furnish, 1), refused(R::pick_a_unit_first, 1000)},
      {"run: too short", shot_on(run, 0.049), refused(R::too_short_for_run, 49)},
      {"run: shortest", shot_on(run, 0.05), shot::RunLength{50}},
      {"run: longest", shot_on(run, 100), shot::RunLength{100000}},
      {"run: too long", shot_on(run, 100.001), refused(R::too_long_for_wall, 100001)},
  };
  for (const ReadingCase& c : cases) {
    // The case name is printed on failure because the table is one loop and the failing line would
    // be the same for every row.
    EXPECT_EQ(laser_shot_reading(c.request).action, c.action) << c.name;
  }
}

// An accepted figure also names the one to measure next: width, depth, height, then elevation,
// which stays on itself as the last. With nothing selected the shot counts as the width.
TEST(LaserShot, FixtureFiguresMoveOnThroughTheSheet) {
  using F = FixtureFigure;
  struct Case {
    std::optional<F> figure;
    double metres;
    ShotAction action;
  };
  // The refusal names the figure that was being measured, even when the request left it open and
  // width was assumed.
  const auto not_figure = [](F field, std::int64_t mm) {
    return shot::Refused{ShotRefusal{.why = ShotRefusalReason::not_a_fixture_figure, .field = field}, mm};
  };
  // The limits differ by figure: 20 mm is the least for width and depth, but 10 mm is enough for
  // height. Width goes up to 10000, height and elevation only to 6000.
  const std::vector<Case> cases{
      {std::nullopt, 0.015, not_figure(F::width, 15)},
      {std::nullopt, 0.02, shot::FixtureFigureValue{F::width, 20, F::depth}},
      {F::width, 10.001, not_figure(F::width, 10001)},
      {F::width, 10, shot::FixtureFigureValue{F::width, 10000, F::depth}},
      {F::depth, 0.019, not_figure(F::depth, 19)},
      {F::depth, 0.6, shot::FixtureFigureValue{F::depth, 600, F::height}},
      {F::height, 0.009, not_figure(F::height, 9)},
      {F::height, 0.01, shot::FixtureFigureValue{F::height, 10, F::elevation}},
      {F::height, 6.001, not_figure(F::height, 6001)},
      {F::elevation, 0.001, shot::FixtureFigureValue{F::elevation, 1, F::elevation}},
      {F::elevation, 6.001, not_figure(F::elevation, 6001)},
  };
  for (const Case& c : cases) {
    ShotRequest request = shot_on(SheetMode::fixture, c.metres);
    request.editor.fixture_field = c.figure;
    EXPECT_EQ(laser_shot_reading(request).action, c.action) << c.metres;
  }
}

TEST(LaserShot, StartingARoomStartsAFreshWalkAndOtherShotsKeepIt) {
  // Every field is filled, so that a value wrongly carried over into a new room's walk would show
  // up.
  const LaserWalkSession old{.last_bearing_deg = 10,
                             .room_side = LaserSide::left,
                             .picked = Pick{3, Hand::right},
                             .chosen_hand = Hand::right};
  ShotRequest start = shot_on(SheetMode::empty, 4);
  start.walk = old;
  start.bearing_deg = 95;
  start.screen_side = LaserSide::right;
  // Only the bearing and side of the starting shot are in the new walk. The old pick and chosen
  // hand belonged to another room and are gone.
  EXPECT_EQ(laser_shot_reading(start).walk,
            (LaserWalkSession{.last_bearing_deg = 95, .room_side = LaserSide::right}));

  // At 10 mm the shot is too short to start a room, so the old walk has to survive whole.
  ShotRequest refused_start = start;
  refused_start.metres = 0.01;
  EXPECT_EQ(laser_shot_reading(refused_start).walk, old);
  ShotRequest detail = start;
  detail.editor.sheet_mode = SheetMode::detail;
  EXPECT_EQ(laser_shot_reading(detail).walk, old);

  // A wall shot keeps the side and chosen hand, takes its own bearing and drops the pick.
  ShotRequest wall = start;
  // One wall already exists, so this shot adds wall 1 and has a corner to turn. The bearing goes
  // from 10 to 95, a change of 85, which snaps to 90.
  wall.editor.sheet_mode = SheetMode::wall;
  wall.editor.wall_count = 1;
  wall.screen_side = LaserSide::left;
  const ShotOutcome outcome = laser_shot_reading(wall);
  EXPECT_EQ(outcome.action, ShotAction(shot::AddWall{4000, turn::FromLaser{90, false}}));
  // The pick was for wall 3 and didn't affect this turn, yet it is dropped like a used one.
  EXPECT_EQ(
      outcome.walk,
      (LaserWalkSession{.last_bearing_deg = 95, .room_side = LaserSide::left, .chosen_hand = Hand::right}));
  // Without a bearing of its own the shot clears the stored one. Keeping 10 would make the next
  // corner be measured from the wrong wall.
  wall.bearing_deg.reset();
  EXPECT_EQ(laser_shot_reading(wall).walk.last_bearing_deg, std::nullopt);
}

TEST(WalkShotTurn, SnapsBearingChangesToSquareWithin15DegreesElseToHalfDegrees) {
  struct Case {
    double last;
    double bearing;
    double turn;
  };
  // A change of exactly 15 degrees from square still snaps: 10 to 115 is 105 and gives 90, while
  // 115.001 falls just outside and rounds to 105. Halves round away from zero, so 37.25 becomes
  // 37.5 and -37.25 becomes -37.5. Changes wrap into -180 up to but not including 180, so 350 to
  // 80 is 90, and a half turn either way gives -180.
  const std::vector<Case> cases{
      {10, 95, 90},       {10, 110, 90},  {10, 115, 90},   {10, 115.001, 105},
      {10, 130, 120},     {10, 10.3, 0},  {10, 25, 0},     {10, -5, 0},
      {10, -80, -90},     {350, 80, 90},  {0, 37.3, 37.5}, {0, 37.25, 37.5},
      {0, -37.25, -37.5}, {0, 180, -180}, {0, -180, -180}, {720, 90, 90},
  };
  for (const Case& c : cases) {
    const WallShotTurn turned =
        walk_shot_turn({.last_bearing_deg = c.last}, c.bearing, std::nullopt, 2, {}, {}, true);
    EXPECT_EQ(turned.turn, TurnDecision(turn::FromLaser{c.turn, false})) << c.last << " → " << c.bearing;
  }
  // The first wall of a room has no turn, bearing or not.
  EXPECT_EQ(walk_shot_turn({.last_bearing_deg = 10}, 95, std::nullopt, 0, {}, {}, true).turn, std::nullopt);
}

TEST(WalkShotTurn, AShotFromTheOtherSideIsTurnedRound) {
  // The room is on the left, so a shot seen from the right was taken facing back along the wall
  // and needs 180 degrees added before bearings can be compared.
  const LaserWalkSession walk{.last_bearing_deg = -150, .room_side = LaserSide::left};
  // 30 plus 180 is 210, which wraps to -150. That equals the last bearing, so the turn is 0, and
  // the true flag records that the shot was turned round.
  const WallShotTurn from_right = walk_shot_turn(walk, 30, LaserSide::right, 1, {}, {}, true);
  EXPECT_EQ(from_right.walk.last_bearing_deg, -150);
  EXPECT_EQ(from_right.walk.room_side, LaserSide::left);
  EXPECT_EQ(from_right.turn, TurnDecision(turn::FromLaser{0, true}));
  // The stored bearing is the corrected one, -20 plus 180, so the next shot is compared with the
  // wall's direction and not with the raw reading.
  EXPECT_EQ(walk_shot_turn(walk, -20, LaserSide::right, 1, {}, {}, true).walk.last_bearing_deg, 160);
  EXPECT_EQ(walk_shot_turn(walk, 30, LaserSide::left, 1, {}, {}, true).walk.last_bearing_deg, 30);
  EXPECT_EQ(walk_shot_turn({.last_bearing_deg = 10}, 30, LaserSide::right, 1, {}, {}, true).walk.room_side,
            LaserSide::right)
      << "the first side seen is the room's";
}

TEST(WalkShotTurn, APickForThisWallOverridesTheLaserDirection) {
  struct Case {
    Index pick_wall;
    Hand hand;
    double bearing;
    TurnDecision turn;
  };
  // Left turns are positive and right turns negative. A right pick against a measured 90 gives -90
  // and keeps the laser's 90 beside it; a measured 120 keeps its size and becomes -120. When the
  // laser saw no turn at all there is no size to keep, so 90 degrees is used. A pick that agrees
  // with the laser leaves the turn marked as the laser's.
  const std::vector<Case> cases{
      {2, Hand::right, 100, turn::PickedOverLaser{-90, 90}},
      {2, Hand::right, 10, turn::PickedOverLaser{-90, 0}},
      {2, Hand::left, 10, turn::PickedOverLaser{90, 0}},
      {2, Hand::left, 100, turn::FromLaser{90, false}},
      {2, Hand::right, -80, turn::FromLaser{-90, false}},
      {2, Hand::right, 130, turn::PickedOverLaser{-120, 120}},
      {1, Hand::right, 100, turn::FromLaser{90, false}},  // a pick for another wall
  };
  for (const Case& c : cases) {
    const LaserWalkSession walk{.last_bearing_deg = 10, .picked = Pick{c.pick_wall, c.hand}};
    const WallShotTurn turned = walk_shot_turn(walk, c.bearing, std::nullopt, 2, {}, {}, true);
    EXPECT_EQ(turned.turn, c.turn) << c.bearing;
    // The pick is cleared whether it was used, agreed with the laser or was meant for another
    // wall.
    EXPECT_EQ(turned.walk.picked, std::nullopt);
  }
}

// A laser turn needs a bearing on both this wall and the last. If either is missing, the sheet's
// angle gives the size and the walking hand the direction.
TEST(WalkShotTurn, WithoutTwoBearingsTheSheetTurnsByTheWalkingHand) {
  struct Case {
    const char* name;
    std::optional<double> last;
    std::optional<double> bearing;
    bool bearings;
    bool flipped;
    std::vector<double> turns;
    TurnDecision turn;
  };
  const std::vector<double> right_turns{0, -90, -90};
  // When the meter gives bearings, the reason says which shot lacked one; for a meter without them
  // the reason is empty, as nothing went wrong. In the last row there are no corners to judge by,
  // so the default left hand turns the sheet's -90 into 90.
  const std::vector<Case> cases{
      {"no bearing on this shot", 10, std::nullopt, true, false, right_turns,
       turn::FromSheet{-90, LaserCouldNot::shot_had_none}},
      {"none on the last wall", std::nullopt, 100, true, false, right_turns,
       turn::FromSheet{-90, LaserCouldNot::previous_wall_had_none}},
      {"meter without bearings", std::nullopt, std::nullopt, false, false, right_turns,
       turn::FromSheet{-90, std::nullopt}},
      {"flipped", std::nullopt, std::nullopt, false, true, right_turns, turn::FromSheet{90, std::nullopt}},
      {"left by default", std::nullopt, std::nullopt, false, false, {}, turn::FromSheet{90, std::nullopt}},
  };
  for (const Case& c : cases) {
    const WallShotTurn turned = walk_shot_turn({.last_bearing_deg = c.last}, c.bearing, std::nullopt, 3,
                                               c.turns, {.deg = -90, .flipped = c.flipped}, c.bearings);
    EXPECT_EQ(turned.turn, c.turn) << c.name;
  }
}

// The sources are tried in order: a chosen hand, the majority of corners, the room side, then
// left. The result also says which of them decided.
TEST(WalkingHand, ChosenThenCornersThenSideThenLeft) {
  struct Case {
    std::optional<Hand> chosen;
    std::vector<double> turns;
    std::optional<LaserSide> side;
    WalkingHand hand;
  };
  // Corners are counted from the second turn on, and zeros count for neither hand. In 90, 90, -90,
  // 0, 90 that leaves two lefts against one right. A tie such as 90, -90 is undecided and passes
  // to the room side, as does a list holding just the first turn.
  const std::vector<Case> cases{
      {std::nullopt, {0, -90, -90}, std::nullopt, {Hand::right, HandFrom::corners}},
      {std::nullopt, {90, 90, -90, 0, 90}, std::nullopt, {Hand::left, HandFrom::corners}},
      {std::nullopt,
       {-90, 90},
       std::nullopt,
       {Hand::left, HandFrom::corners}},  // the first turn is not counted
      {std::nullopt, {0, 90, -90}, std::nullopt, {Hand::left, HandFrom::default_}},
      {std::nullopt, {0, 90, -90}, LaserSide::right, {Hand::right, HandFrom::room_side}},
      {std::nullopt, {-90}, LaserSide::left, {Hand::left, HandFrom::room_side}},
      {Hand::left, {0, -90, -90}, LaserSide::right, {Hand::left, HandFrom::chosen}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_walking_hand({.chosen_hand = c.chosen}, c.turns, c.side), c.hand);
  }
}

TEST(SheetTurnHand, TheWalkingHandOrItsOppositeDecidesTheDirection) {
  const std::vector<double> right_turns{0, -90, -90};
  // The sign of the sheet's angle is ignored: 90 with a right hand gives -90.
  EXPECT_EQ(sheet_turn_hand({}, right_turns, {.deg = 90}),
            (SheetTurnOutcome{{Hand::right, HandFrom::corners}, Hand::right, -90}));
  // Flipping reverses the direction for this turn, but the walking hand is still reported as
  // right, so the flip doesn't alter what the corners say.
  EXPECT_EQ(sheet_turn_hand({}, right_turns, {.deg = -90, .flipped = true}),
            (SheetTurnOutcome{{Hand::right, HandFrom::corners}, Hand::left, 90}));
  // One left and one right corner cancel out, so the session's room side decides. The size of 45
  // is kept and not snapped to square.
  EXPECT_EQ(sheet_turn_hand({.room_side = LaserSide::right}, {0, 90, -90}, {.deg = 45}),
            (SheetTurnOutcome{{Hand::right, HandFrom::room_side}, Hand::right, -45}));
}

}  // namespace
}  // namespace planfold
