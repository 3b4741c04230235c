/*
 * Turns one laser distance into an editor action or a refusal, working only from the request and
 * keeping nothing between calls. laser_shot_reading rounds to whole millimetres, applies the
 * checks that hold for every sheet, then sends vertical shots to the ceiling rule, wall shots to
 * walk_shot_turn and the rest to sheet_rule. The walk state goes in with the request and comes
 * back in the outcome, changed only when a wall is added or a room started, so the editor must
 * store it before the next shot. Turns are in degrees throughout, positive to the left and
 * negative to the right.
 */
#include "planfold/capture.hpp"

#include <cmath>
#include <limits>

#include "planfold/in_range.hpp"
#include "planfold/rounding.hpp"

namespace planfold {

namespace {

// Ranges a reading must fall in, millimetres, inclusive.
constexpr std::int64_t min_ceiling_mm = 300;
constexpr std::int64_t max_ceiling_mm = 6'000;
constexpr std::int64_t min_reveal_mm = 50;  // a wall thickness read across a reveal
constexpr std::int64_t max_reveal_mm = 1'000;
constexpr std::int64_t min_run_mm = 50;

// A bearing change within this of square (or straight on) is taken as square.
constexpr double kSnapDeg = 15.0;

// One row of the fixture table. Rows are found by the enum's numeric value, so reordering
// FixtureFigure means reordering the table. The last row names itself as next, which keeps the
// sheet on elevation.
struct FigureRule {
  std::int64_t lo;
  std::int64_t hi;
  FixtureFigure field;
  FixtureFigure next;
};

// Per fixture figure (in FixtureFigure order): what it accepts and where the
// sheet moves on to.
constexpr std::array<FigureRule, 4> figure_rules{{
    {20, 10'000, FixtureFigure::width, FixtureFigure::depth},
    {20, 10'000, FixtureFigure::depth, FixtureFigure::height},
    {10, 6'000, FixtureFigure::height, FixtureFigure::elevation},
    {std::numeric_limits<std::int64_t>::min(), 6'000, FixtureFigure::elevation, FixtureFigure::elevation},
}};

shot::Refused refused(ShotRefusalReason why, std::int64_t mm) {
  return {ShotRefusal{.why = why}, mm};
}

ShotAction ceiling_rule(std::int64_t mm) {
  if (in_range(mm, min_ceiling_mm, max_ceiling_mm)) return shot::SetCeiling{mm};
  return refused(ShotRefusalReason::not_a_ceiling_height, mm);
}

// A wall's length read on the empty, wall and wallEdit sheets.
std::optional<ShotRefusalReason> wall_length_refusal(std::int64_t mm) {
  if (mm < min_wall_length_mm) return ShotRefusalReason::too_short_for_wall;
  if (mm > max_wall_length_mm) return ShotRefusalReason::too_long_for_wall;
  return std::nullopt;
}

// With no figure active the reading counts as the width. A reading of 15 is refused as a width or
// depth, whose lower bound is 20, but accepted as a height, which starts at 10.
ShotAction fixture_figure_rule(std::int64_t mm, std::optional<FixtureFigure> figure) {
  const FigureRule& rule = figure_rules[static_cast<std::size_t>(figure.value_or(FixtureFigure::width))];
  if (in_range(mm, rule.lo, rule.hi)) return shot::FixtureFigureValue{rule.field, mm, rule.next};
  return shot::Refused{ShotRefusal{.why = ShotRefusalReason::not_a_fixture_figure, .field = rule.field}, mm};
}

ShotAction wall_edit_rule(const ShotContext& e, std::int64_t mm) {
  if (!e.selected_wall) return refused(ShotRefusalReason::elsewhere, mm);
  if (const auto refusal = wall_length_refusal(mm)) return refused(*refusal, mm);
  // An unchanged length is answered as a refusal naming the wall, so no edit is made for it. When
  // the editor sent no current length the comparison is false and the reading goes through as an
  // edit.
  if (e.selected_wall_mm == mm) {
    return shot::Refused{ShotRefusal{.why = ShotRefusalReason::already_reads, .wall_idx = *e.selected_wall},
                         mm};
  }
  return shot::SetWallLength{*e.selected_wall, mm};
}

// Every sheet but wall, whose answer also moves the walk on.
ShotAction sheet_rule(const ShotContext& e, std::int64_t mm) {
  // There is no default case, so a compiler that checks enum switches can point out a newly added
  // sheet mode. The modes that break out at the end take no reading and are refused as elsewhere.
  switch (e.sheet_mode) {
    case SheetMode::empty:
      if (const auto refusal = wall_length_refusal(mm)) return refused(*refusal, mm);
      return shot::StartRoom{mm};
    case SheetMode::wallEdit:
      return wall_edit_rule(e, mm);
    case SheetMode::ceiling:
      return ceiling_rule(mm);
    case SheetMode::detail:
      // No range is checked here: whatever reached this point, at least 1 mm, is passed on for the
      // active field.
      return shot::FillField{e.active_field, mm};
    case SheetMode::library:
      return refused(ShotRefusalReason::pick_a_wall_first, mm);
    case SheetMode::place:
      if (in_range(mm, min_reveal_mm, max_reveal_mm)) return shot::WallThickness{mm};
      return refused(ShotRefusalReason::not_a_reveal_thickness, mm);
    case SheetMode::fixture:
      return fixture_figure_rule(mm, e.fixture_field);
    case SheetMode::furnish:
      return refused(ShotRefusalReason::pick_a_unit_first, mm);
    case SheetMode::run:
      if (mm < min_run_mm) return refused(ShotRefusalReason::too_short_for_run, mm);
      if (mm > max_wall_length_mm) return refused(ShotRefusalReason::too_long_for_wall, mm);
      return shot::RunLength{mm};
    case SheetMode::wall:  // handled by the caller
    case SheetMode::arm:
    case SheetMode::opening:
    case SheetMode::radiator:
    case SheetMode::heat:
      break;
  }
  return refused(ShotRefusalReason::elsewhere, mm);
}

// The bearing change from the last wall, in [-180, 180).
double bearing_change(double last, double bearing) {
  // Adding 180 before the remainder and taking it off afterwards gives the short way round across
  // north. From 350 to 80: -90 becomes 270, then 90. fmod keeps the sign of its first argument,
  // hence the correction below.
  double r = std::fmod(bearing - last + 180.0, 360.0);
  if (r < 0.0) r += 360.0;
  if (r >= 360.0) r = 0.0;  // a tiny negative remainder rounds up to 360
  return r - 180.0;
}

// The limits are inclusive, so 75 to 105 becomes 90 and -15 to 15 becomes 0. Outside the bands the
// nearest half degree is kept: 50.25 gives 50.5.
double snapped_turn(double change) {
  if (std::fabs(change - 90.0) <= kSnapDeg) return 90.0;
  if (std::fabs(change + 90.0) <= kSnapDeg) return -90.0;
  if (std::fabs(change) <= kSnapDeg) return 0.0;
  return std::round(2.0 * change) / 2.0;  // std::round: half away from zero
}

Hand other(Hand hand) {
  return hand == Hand::left ? Hand::right : Hand::left;
}

Hand hand_of(LaserSide side) {
  return side == LaserSide::left ? Hand::left : Hand::right;
}

}  // namespace

WalkingHand decide_walking_hand(const LaserWalkSession& walk, const std::vector<double>& turns,
                                std::optional<LaserSide> side) {
  if (walk.chosen_hand) return {*walk.chosen_hand, HandFrom::chosen};
  if (turns.size() >= 2) {
    std::size_t left_turns = 0;
    std::size_t right_turns = 0;
    for (std::size_t i = 1; i < turns.size(); ++i) {  // the first wall's turn says nothing
      if (turns[i] > 0.0) ++left_turns;
      if (turns[i] < 0.0) ++right_turns;
    }
    // A tie, or only straight-on turns, decides nothing and falls through to the side. Turns of
    // 90, 90, -90, 90 count two left and one right after the first, so left wins.
    if (left_turns != right_turns)
      return {right_turns > left_turns ? Hand::right : Hand::left, HandFrom::corners};
  }
  if (side) return {hand_of(*side), HandFrom::room_side};
  return {Hand::left, HandFrom::default_};
}

SheetTurnOutcome sheet_turn_hand(const LaserWalkSession& walk, const std::vector<double>& turns,
                                 const SheetTurn& sheet) {
  // The sign of the typed figure is dropped and the hand supplies it: -90 typed while walking left
  // gives 90, or -90 when flipped.
  const WalkingHand walking = decide_walking_hand(walk, turns, walk.room_side);
  const Hand next = sheet.flipped ? other(walking.hand) : walking.hand;
  const double size = std::fabs(sheet.deg);
  return {walking, next, next == Hand::right ? -size : size};
}

WallShotTurn walk_shot_turn(const LaserWalkSession& walk, std::optional<double> bearing,
                            std::optional<LaserSide> screen_side, std::uint64_t wall_count,
                            const std::vector<double>& turns, const SheetTurn& sheet, bool bearings) {
  // The side already stored wins, so the screen's side only fills a gap and the room keeps its
  // first known side.
  const std::optional<LaserSide> side = walk.room_side ? walk.room_side : screen_side;
  bool shot_backwards = false;
  // The reversal comes before the bearing is stored, so the next wall is compared with this wall's
  // direction and not with where the meter pointed. A bearing of 200 becomes 20, and 30 becomes
  // 210.
  if (bearing && walk.room_side && screen_side && *walk.room_side != *screen_side) {
    // Shot from the other side of the room: the meter points back along the wall.
    *bearing = *bearing > 0.0 ? *bearing - 180.0 : *bearing + 180.0;
    shot_backwards = true;
  }
  WallShotTurn result;
  // The pick is spent by this shot, while the chosen hand carries on. A shot without a bearing
  // clears the stored one, so the next wall cannot be turned by laser either.
  result.walk = LaserWalkSession{.last_bearing_deg = bearing,
                                 .room_side = side,
                                 .picked = std::nullopt,
                                 .chosen_hand = walk.chosen_hand};
  if (wall_count == 0) return result;  // a room's first wall has no turn

  if (walk.last_bearing_deg && bearing) {
    const double laser = snapped_turn(bearing_change(*walk.last_bearing_deg, *bearing));
    // wall_count is the zero-based index the new wall will get, so a pick made for another wall is
    // ignored.
    if (walk.picked && walk.picked->wall_idx == wall_count) {
      // The pick decides only the direction and the laser keeps the size, except that straight on
      // becomes a square corner. Laser 90 with a right pick gives -90 over 90; if both agree, the
      // turn is reported as the laser's.
      double picked = laser == 0.0 ? 90.0 : std::fabs(laser);
      if (walk.picked->hand == Hand::right) picked = -picked;
      if (picked != laser) {
        result.turn = turn::PickedOverLaser{picked, laser};
        return result;
      }
    }
    result.turn = turn::FromLaser{laser, shot_backwards};
    return result;
  }

  const Hand hand = decide_walking_hand(walk, turns, side).hand;
  const bool right = sheet.flipped ? hand == Hand::left : hand == Hand::right;
  std::optional<LaserCouldNot> could_not;
  // A reason is given only for a meter that reports bearings. If this shot has one, the previous
  // wall's must be missing, since having both returned above.
  if (bearings) could_not = bearing ? LaserCouldNot::previous_wall_had_none : LaserCouldNot::shot_had_none;
  result.turn = turn::FromSheet{std::fabs(sheet.deg) * (right ? -1.0 : 1.0), could_not};
  return result;
}

ShotOutcome laser_shot_reading(const ShotRequest& request) {
  const ShotContext& e = request.editor;
  const std::int64_t mm = whole_mm(request.metres);
  // Written as a negated test so that NaN is refused along with infinity, zero and negatives. Such
  // a refusal carries no millimetres.
  if (!(std::isfinite(request.metres) && request.metres > 0.0) || mm < 1) {
    return {shot::Refused{ShotRefusal{.why = ShotRefusalReason::no_reading}, std::nullopt}, request.walk};
  }
  const auto unchanged = [&](ShotAction action) { return ShotOutcome{std::move(action), request.walk}; };
  // The first check that fails gives the reason, so a read-only editor that is also busy answers
  // read_only.
  if (!e.editable) return unchanged(refused(ShotRefusalReason::read_only, mm));
  if (e.busy) return unchanged(refused(ShotRefusalReason::busy, mm));
  if (e.covered) return unchanged(refused(ShotRefusalReason::covered, mm));

  if (request.vertical) {
    if (e.sheet_mode == SheetMode::empty)
      return unchanged(refused(ShotRefusalReason::ceiling_before_room, mm));
    // This comes before the ring check, so a ceiling can still be measured from the wall sheet
    // once the ring is closed.
    if (e.sheet_mode == SheetMode::wall || e.sheet_mode == SheetMode::ceiling)
      return unchanged(ceiling_rule(mm));
    // On any other sheet a vertical shot is read as a horizontal one.
  }

  if (e.sheet_mode == SheetMode::wall) {
    if (e.ring_closed) return unchanged(refused(ShotRefusalReason::ring_closed, mm));
    if (const auto refusal = wall_length_refusal(mm)) return unchanged(refused(*refusal, mm));
    // Reached only once the ring and length checks pass, so a refused wall neither moves the
    // stored bearing nor uses up a pick.
    WallShotTurn turned = walk_shot_turn(request.walk, request.bearing_deg, request.screen_side, e.wall_count,
                                         request.wall_turns_deg, request.sheet, request.bearings);
    return {shot::AddWall{mm, std::move(turned.turn)}, std::move(turned.walk)};
  }

  ShotAction action = sheet_rule(e, mm);
  // The old room's bearing, side, pick and chosen hand must not leak into the new one. The bearing
  // is stored as shot, because there is no earlier side to compare with.
  if (std::holds_alternative<shot::StartRoom>(action)) {
    // A new room starts a new walk from this shot.
    return {std::move(action), LaserWalkSession{.last_bearing_deg = request.bearing_deg,
                                                .room_side = request.screen_side,
                                                .picked = std::nullopt,
                                                .chosen_hand = std::nullopt}};
  }
  return unchanged(std::move(action));
}

}  // namespace planfold
