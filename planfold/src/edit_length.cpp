// Setting a wall's length: a closed room stays closed when another wall can
// take up the change; otherwise the room simply reopens.
#include <cmath>

#include "planfold/edit.hpp"
#include "planfold/edit_walls.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"

namespace planfold {

namespace {

// cos 75°: a wall within 15° of square to the changed one cannot take up
// its change without swinging the ring out of shape.
constexpr double kMinAlignment = 0.2588190451;
constexpr double kGapSlack = 1e-9;

// How far the walk of these legs ends from its start.
double walk_gap(const std::vector<Leg>& legs) {
  const Ring walked = walk_traverse(legs, {0.0, 0.0}, 0.0);
  return walked.size() < 2 ? 0.0 : plane::distance(walked.back(), walked.front());
}

op::SetWallLength length_op(const Room& room, std::size_t wall_idx, std::int64_t length_mm) {
  return op::SetWallLength{.room_id = room.id,
                           .wall_idx = wall_idx,
                           .length_mm = length_mm,
                           .source = std::nullopt,
                           .reading = std::nullopt};
}

}  // namespace

std::expected<std::vector<Op>, EditRefusal> keep_closed_length_change(const Room& room, std::size_t k,
                                                                      std::int64_t len) {
  if (!room.closed) return std::unexpected(EditRefusal::RingOpen);
  const std::size_t n = room.walls.size();
  if (k >= n) return std::unexpected(EditRefusal::NoSuchWall);
  if (!edit::wall_length_fits(len)) return std::unexpected(EditRefusal::LengthOutOfRange);
  const std::int64_t current = room.walls[k].length_mm;
  if (len == current) return std::unexpected(EditRefusal::NothingToDo);

  std::vector<Leg> legs = wall_legs(room);
  const double gap_before = walk_gap(legs) - kGapSlack;
  legs[k].length_m = static_cast<double>(len) / 1000.0;
  if (gap_before > walk_gap(legs)) return std::unexpected(EditRefusal::GapShrinks);

  const CloseMethod method = room.closed->method;
  const double delta = static_cast<double>(len - current);
  const std::vector<Point> d = edit::wall_directions(room.walls);
  const std::vector<std::int64_t> lengths = edit::wall_lengths(room.walls);
  for (std::size_t m = 1; m < n; ++m) {
    const std::size_t j = (k + m) % n;
    const double alignment = plane::dot(d[j], d[k]);
    if (std::fabs(alignment) < kMinAlignment) continue;
    // Opposite walls grow by the change, walls running the same way shrink.
    const std::int64_t taken_up = lengths[j] - saturating_round(alignment * delta);
    if (!edit::wall_length_fits(taken_up)) continue;
    std::vector<std::int64_t> trial = lengths;
    trial[k] = len;
    trial[j] = taken_up;
    if (ring_for_lengths(room.walls, trial, method)) {
      return std::vector<Op>{length_op(room, k, len), length_op(room, j, taken_up),
                             op::CloseRing{.room_id = room.id, .method = method}};
    }
  }
  return std::unexpected(EditRefusal::NoCompensation);
}

std::vector<Op> set_wall_length_ops(const Room& room, std::size_t k, std::int64_t len,
                                    std::optional<MeasureSource> source, std::optional<std::string> reading) {
  if (k < room.walls.size() && len == room.walls[k].length_mm) return {};
  std::vector<Op> ops;
  std::expected<std::vector<Op>, EditRefusal> kept = keep_closed_length_change(room, k, len);
  if (kept) {
    ops = std::move(*kept);
  } else {
    ops.push_back(length_op(room, k, len));
    if (kept.error() == EditRefusal::GapShrinks) {
      // The new length brings the walk home by itself: close again when it does.
      std::vector<std::int64_t> lengths = edit::wall_lengths(room.walls);
      lengths[k] = len;
      if (ring_for_lengths(room.walls, lengths, room.closed->method)) {
        ops.push_back(op::CloseRing{.room_id = room.id, .method = room.closed->method});
      }
    }
  }
  for (Op& op : ops) {
    auto* set = std::get_if<op::SetWallLength>(&op);
    if (set && set->wall_idx == k) {
      set->source = source;
      set->reading = reading;
    }
  }
  return ops;
}

}  // namespace planfold
