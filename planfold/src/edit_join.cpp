// Finishing a room: one wall back to the start, and the preview of the next
// wall while the room is still open.
#include <cmath>

#include "planfold/edit.hpp"
#include "planfold/edit_walls.hpp"
#include "planfold/placement.hpp"
#include "planfold/ring_closure.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"

namespace planfold {

namespace {

// A gap this small is snapped shut rather than walled.
constexpr double kSnapGap = 0.15;
// Sharper closing turns fold the new wall back along the last one.
constexpr double kMaxClosingTurn = 179.0;

}  // namespace

std::string_view join_to_start_refusal_sentence(EditRefusal refusal) {
  switch (refusal) {
    case EditRefusal::NothingToDo:
      return "This room is already closed";
    case EditRefusal::BadShape:
      return "Joining here would cross the room. Check the turns first";
    default:
      return "That gap can't be joined with one wall. Check the turns first";
  }
}

std::expected<std::vector<Op>, EditRefusal> join_to_start(const Room& room) {
  if (room.closed) return std::unexpected(EditRefusal::NothingToDo);
  if (room.walls.size() < 2) return std::unexpected(EditRefusal::BadShape);
  std::vector<Leg> legs = wall_legs(room);
  const std::optional<ClosingLeg> closing = closing_leg(legs, kSnapGap);

  if (!closing) {
    // A gap this small snaps; the snapped ring must still be a room, or
    // the model would refuse the closure.
    if (room.walls.size() < 3 || !close_legs(legs, CloseMethod::snap)) {
      return std::unexpected(EditRefusal::BadShape);
    }
    return std::vector<Op>{op::CloseRing{.room_id = room.id, .method = CloseMethod::snap}};
  }

  const std::int64_t length_mm = whole_mm(closing->length);
  if (std::fabs(closing->turn_deg) > kMaxClosingTurn || !edit::wall_length_fits(length_mm)) {
    return std::unexpected(EditRefusal::LengthOutOfRange);
  }
  legs.push_back({static_cast<double>(length_mm) / 1000.0, closing->turn_deg});
  if (const auto ring = edit::closing_ring(legs, CloseMethod::closing_run); !ring) {
    return std::unexpected(ring.error());
  }

  return std::vector<Op>{op::AddWall{.room_id = room.id,
                                     .length_mm = length_mm,
                                     .turn_deg = closing->turn_deg,
                                     .source = MeasureSource::keypad,
                                     .reading = std::nullopt},
                         op::CloseRing{.room_id = room.id, .method = CloseMethod::closing_run}};
}

std::optional<std::pair<Point, Point>> next_wall_preview(const Room& room, double turn_deg, double length_m) {
  if (!(std::isfinite(length_m) && length_m > 0.0) || !std::isfinite(turn_deg) || room.closed) {
    return std::nullopt;
  }
  std::vector<Leg> legs = wall_legs(room);
  legs.push_back({length_m, turn_deg});
  const Ring walked = walk_traverse(legs, {0.0, 0.0}, 0.0);
  return std::pair{room_to_plan(room, walked[walked.size() - 2]), room_to_plan(room, walked.back())};
}

}  // namespace planfold
