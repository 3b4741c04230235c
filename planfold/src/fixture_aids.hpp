// Editing aids that turn the editor's fixture gestures into operations: add a
// fixture with its back to the nearest wall, lay a run of units along a wall,
// move by a drag, resize keeping the side against a wall in place, and turn
// square to the nearest wall. Also which wall a fixture stands against.
//
// Every aid is pure. A refusal comes back instead of an operation; an
// operation that comes back may still be refused by the model (a duplicate
// id, say), exactly as any other operation.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

// A run of units along one wall, as the editor asks for it.
struct RunRequest {
  Index wall_idx = 0;
  std::int64_t length_mm = 0;
  std::int64_t unit_width_mm = 0;
  std::string kind;
  bool from_end = false;  // start at the wall's end instead of its start
  std::string id_prefix;
};

// A drag on the plan, in plan metres.
struct DragPoints {
  double from_x = 0;
  double from_y = 0;
  double to_x = 0;
  double to_y = 0;
};

enum class FixtureAxis : std::uint8_t { width, depth };

enum class FixtureRefusal : std::uint8_t {
  FixtureMissing,
  WallMissing,
  RunTooLong,
  RunTooShort,
  TooManyUnits,
  SizeOutOfRange,
};

// The sentence the editor shows for a refusal.
std::string_view refusal_sentence(FixtureRefusal refusal);

// Unit widths of a run of `length_mm`: whole units of `unit_width_mm` (at
// most 201 listed), then the remainder when it is 50 mm or more. Empty when
// either figure is not positive.
std::vector<std::int64_t> split_run(std::int64_t length_mm, std::int64_t unit_width_mm);

// The rotation in [0, 360) that puts a fixture at `p` (room frame, metres)
// with its width along the nearest wall and its back against it; 0 in a room
// without walls.
double facing_rotation(const Room& room, Point p);

// Never refuses: the model checks the fixture when the operation is applied.
op::AddFixture add_fixture_op(const Room& room, std::string fixture_id, std::string kind, double x, double y);

// The fixtures a run would add, in order, or why it cannot be laid.
std::expected<std::vector<Fixture>, FixtureRefusal> fixture_run_preview(const Room& room,
                                                                        const RunRequest& run);
std::expected<op::AddFixtureRun, FixtureRefusal> add_fixture_run_op(const Room& room, const RunRequest& run);

std::expected<op::SetFixtureBox, FixtureRefusal> move_fixture_op(const Room& room,
                                                                 std::string_view fixture_id,
                                                                 const DragPoints& drag);
std::expected<op::SetFixtureBox, FixtureRefusal> resize_fixture_op(const Room& room,
                                                                   std::string_view fixture_id,
                                                                   FixtureAxis axis, std::int64_t size_mm);
// Square to the nearest wall with its back to it, or side-on when `across`.
std::expected<op::SetFixtureBox, FixtureRefusal> turn_fixture_op(const Room& room,
                                                                 std::string_view fixture_id, bool across);

// The wall nearest the middle of the fixture's back, or none in a room
// without walls.
std::optional<Index> fixture_against_wall(const Room& room, const Fixture& fixture);

}  // namespace planfold
