// Measurement capture: what one laser reading means given the editor's open
// sheet and the walk round the room (start a room, add a wall with its turn,
// re-measure a wall, a ceiling height, a detail or fixture figure, a wall
// thickness, a run length), or why it is refused; and which way a turn typed
// on the keypad sheet goes. The answers only describe the action: the editor
// acts on them and keeps the walk-round state between shots.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

enum class Hand : std::uint8_t { left, right };
// The side of the room the surveyor shoots from; written with the hand words.
enum class LaserSide : std::uint8_t { left, right };
enum class SheetMode : std::uint8_t {
  empty,
  wall,
  wallEdit,
  ceiling,
  detail,
  library,
  arm,
  opening,
  radiator,
  place,
  heat,
  fixture,
  furnish,
  run
};
enum class DetailField : std::uint8_t { offset, width, sill, head, height, mount };
enum class FixtureFigure : std::uint8_t { width, depth, height, elevation };
// How the walking hand was decided.
enum class HandFrom : std::uint8_t { chosen, corners, room_side, default_ };
// Why a laser turn fell back to the sheet's turn.
enum class LaserCouldNot : std::uint8_t { shot_had_none, previous_wall_had_none };

inline constexpr std::array<std::string_view, 2> hand_words{"left", "right"};
inline constexpr std::array<std::string_view, 14> sheet_mode_words{
    "empty",   "wall",     "wallEdit", "ceiling", "detail",  "library", "arm",
    "opening", "radiator", "place",    "heat",    "fixture", "furnish", "run"};
inline constexpr std::array<std::string_view, 6> detail_field_words{"offset", "width",  "sill",
                                                                    "head",   "height", "mount"};
inline constexpr std::array<std::string_view, 4> fixture_figure_words{"width", "depth", "height",
                                                                      "elevation"};
inline constexpr std::array<std::string_view, 4> hand_from_words{"chosen", "corners", "room_side", "default"};
inline constexpr std::array<std::string_view, 2> laser_could_not_words{"shot_had_none",
                                                                       "previous_wall_had_none"};

// ---- What the editor sends -----------------------------------------------------

struct ShotContext {
  SheetMode sheet_mode = SheetMode::empty;
  bool editable = false;
  bool busy = false;
  bool covered = false;
  bool ring_closed = false;
  std::uint64_t wall_count = 0;
  std::optional<Index> selected_wall;
  std::optional<std::int64_t> selected_wall_mm;
  DetailField active_field = DetailField::offset;
  std::optional<FixtureFigure> fixture_field;
  friend bool operator==(const ShotContext&, const ShotContext&) = default;
};

// The turn direction the surveyor picked by hand for a wall.
struct Pick {
  Index wall_idx = 0;
  Hand hand = Hand::left;
  friend bool operator==(const Pick&, const Pick&) = default;
};

// The walk-round state the editor keeps between shots.
struct LaserWalkSession {
  std::optional<double> last_bearing_deg;
  std::optional<LaserSide> room_side;
  std::optional<Pick> picked;
  std::optional<Hand> chosen_hand;
  friend bool operator==(const LaserWalkSession&, const LaserWalkSession&) = default;
};

// The sheet's next turn: only its size is used.
struct SheetTurn {
  double deg = 0;
  bool flipped = false;  // the surveyor asked for the other direction
  friend bool operator==(const SheetTurn&, const SheetTurn&) = default;
};

struct ShotRequest {
  double metres = 0;
  bool vertical = false;  // floor to ceiling
  std::optional<double> bearing_deg;
  std::optional<LaserSide> screen_side;
  ShotContext editor;
  LaserWalkSession walk;
  std::vector<double> wall_turns_deg;
  SheetTurn sheet;
  bool bearings = false;  // the meter reports bearings
};

// ---- What the routines answer ---------------------------------------------------

namespace turn {
struct FromLaser {
  double deg = 0;
  bool shot_backwards = false;
  friend bool operator==(const FromLaser&, const FromLaser&) = default;
};
struct PickedOverLaser {
  double deg = 0;
  double laser_deg = 0;
  friend bool operator==(const PickedOverLaser&, const PickedOverLaser&) = default;
};
struct FromSheet {
  double deg = 0;
  std::optional<LaserCouldNot> laser_could_not;
  friend bool operator==(const FromSheet&, const FromSheet&) = default;
};
}  // namespace turn

// How the turn of a laser-added wall was decided.
using TurnDecision = std::variant<turn::FromLaser, turn::PickedOverLaser, turn::FromSheet>;

enum class ShotRefusalReason : std::uint8_t {
  no_reading,
  read_only,
  busy,
  covered,
  ceiling_before_room,
  not_a_ceiling_height,
  ring_closed,
  too_short_for_wall,
  too_long_for_wall,
  already_reads,  // carries wall_idx
  not_a_reveal_thickness,
  pick_a_wall_first,
  not_a_fixture_figure,  // carries field
  pick_a_unit_first,
  too_short_for_run,
  elsewhere,
};
inline constexpr std::array<std::string_view, 16> shot_refusal_words{"no_reading",
                                                                     "read_only",
                                                                     "busy",
                                                                     "covered",
                                                                     "ceiling_before_room",
                                                                     "not_a_ceiling_height",
                                                                     "ring_closed",
                                                                     "too_short_for_wall",
                                                                     "too_long_for_wall",
                                                                     "already_reads",
                                                                     "not_a_reveal_thickness",
                                                                     "pick_a_wall_first",
                                                                     "not_a_fixture_figure",
                                                                     "pick_a_unit_first",
                                                                     "too_short_for_run",
                                                                     "elsewhere"};

struct ShotRefusal {
  ShotRefusalReason why = ShotRefusalReason::no_reading;
  Index wall_idx = 0;                          // already_reads only
  FixtureFigure field = FixtureFigure::width;  // not_a_fixture_figure only
  friend bool operator==(const ShotRefusal&, const ShotRefusal&) = default;
};

namespace shot {
struct AddWall {
  std::int64_t mm = 0;
  std::optional<TurnDecision> turn;  // none for a room's first wall
  friend bool operator==(const AddWall&, const AddWall&) = default;
};
struct StartRoom {
  std::int64_t mm = 0;
  friend bool operator==(const StartRoom&, const StartRoom&) = default;
};
struct SetWallLength {
  Index wall_idx = 0;
  std::int64_t mm = 0;
  friend bool operator==(const SetWallLength&, const SetWallLength&) = default;
};
struct SetCeiling {
  std::int64_t mm = 0;
  friend bool operator==(const SetCeiling&, const SetCeiling&) = default;
};
struct FillField {
  DetailField field = DetailField::offset;
  std::int64_t mm = 0;
  friend bool operator==(const FillField&, const FillField&) = default;
};
struct WallThickness {
  std::int64_t mm = 0;
  friend bool operator==(const WallThickness&, const WallThickness&) = default;
};
struct FixtureFigureValue {
  FixtureFigure field = FixtureFigure::width;
  std::int64_t mm = 0;
  FixtureFigure next = FixtureFigure::width;  // the figure the sheet moves on to
  friend bool operator==(const FixtureFigureValue&, const FixtureFigureValue&) = default;
};
struct RunLength {
  std::int64_t mm = 0;
  friend bool operator==(const RunLength&, const RunLength&) = default;
};
struct Refused {
  ShotRefusal reason;
  std::optional<std::int64_t> mm;  // none without a usable reading
  friend bool operator==(const Refused&, const Refused&) = default;
};
}  // namespace shot

// The editor action a shot becomes, in the order of its JSON variants.
using ShotAction =
    std::variant<shot::AddWall, shot::StartRoom, shot::SetWallLength, shot::SetCeiling, shot::FillField,
                 shot::WallThickness, shot::FixtureFigureValue, shot::RunLength, shot::Refused>;

struct ShotOutcome {
  ShotAction action;
  LaserWalkSession walk;  // the walk-round state to keep
  friend bool operator==(const ShotOutcome&, const ShotOutcome&) = default;
};

struct WalkingHand {
  Hand hand = Hand::left;
  HandFrom from = HandFrom::default_;
  friend bool operator==(const WalkingHand&, const WalkingHand&) = default;
};

struct SheetTurnOutcome {
  WalkingHand walking;
  Hand next = Hand::left;
  double turn_deg = 0;
  friend bool operator==(const SheetTurnOutcome&, const SheetTurnOutcome&) = default;
};

struct WallShotTurn {
  std::optional<TurnDecision> turn;
  LaserWalkSession walk;
  friend bool operator==(const WallShotTurn&, const WallShotTurn&) = default;
};

// ---- Routines -------------------------------------------------------------------

// Never fails: an unusable reading is a refused action, carrying the whole
// millimetres once the reading gives at least one.
ShotOutcome laser_shot_reading(const ShotRequest& request);

// The turn of a wall shot from the compass bearings (snapped to 0 or ±90
// within 15°, else to the nearest half degree), from the surveyor's pick, or
// from the sheet when a bearing is missing; and the walk after the shot.
WallShotTurn walk_shot_turn(const LaserWalkSession& walk, std::optional<double> bearing_deg,
                            std::optional<LaserSide> screen_side, std::uint64_t wall_count,
                            const std::vector<double>& wall_turns_deg, const SheetTurn& sheet, bool bearings);

// The hand the surveyor walks with: chosen, else the majority of the room's
// turns after the first, else the side shot from, else left.
WalkingHand decide_walking_hand(const LaserWalkSession& walk, const std::vector<double>& wall_turns_deg,
                                std::optional<LaserSide> side);

// Which way a typed turn goes: the walking hand, or the other when flipped.
SheetTurnOutcome sheet_turn_hand(const LaserWalkSession& walk, const std::vector<double>& wall_turns_deg,
                                 const SheetTurn& sheet);

}  // namespace planfold
