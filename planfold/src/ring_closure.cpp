#include "planfold/ring_closure.hpp"

#include <cmath>

#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold {

namespace {

// Largest gap between the walk's end and its start that snapping absorbs.
constexpr double snap_limit_m = 0.15;
// Largest gap, as a share of the walked length (not a distance), that the
// Bowditch adjustment spreads over the walls.
constexpr double bowditch_ratio_limit = 0.2;
// A closed room must enclose more than this; less is a sliver or a line.
constexpr double min_room_area_m2 = 0.5;
constexpr std::size_t min_ring_walls = 3;

}  // namespace

std::expected<Ring, ClosingFailure> close_legs(const std::vector<Leg>& legs, CloseMethod method) {
  Ring ring;
  if (method == CloseMethod::bowditch) {
    const Misclosure misclosure = traverse_misclosure(legs);
    if (!misclosure.ratio || !(*misclosure.ratio <= bowditch_ratio_limit)) {
      return std::unexpected(ClosingFailure::cannot_close);
    }
    std::optional<Ring> adjusted = bowditch_adjust(legs);
    if (!adjusted) return std::unexpected(ClosingFailure::cannot_close);
    ring = std::move(*adjusted);
  } else {  // snap and closing_run share one rule
    ring = walk_traverse(legs, Point{0.0, 0.0}, 0.0);
    if (ring.size() >= 2 && !(plane::distance(ring.back(), ring.front()) <= snap_limit_m)) {
      return std::unexpected(ClosingFailure::cannot_close);
    }
    ring.pop_back();
  }
  if (ring.size() < min_ring_walls || !(std::fabs(signed_area(ring)) > min_room_area_m2)) {
    return std::unexpected(ClosingFailure::bad_shape);
  }
  return ring;
}

std::optional<RingClosure> close_room_ring(const Room& room, CloseMethod method) {
  if (room.walls.size() < min_ring_walls) return std::nullopt;
  const std::vector<Leg> legs = wall_legs(room);
  std::expected<Ring, ClosingFailure> ring = close_legs(legs, method);
  if (!ring) return std::nullopt;

  std::vector<double> stated_m;
  stated_m.reserve(legs.size());
  for (const Leg& leg : legs) stated_m.push_back(leg.length_m);
  ClosedRing closed = closed_ring_vertices(std::move(*ring), std::move(stated_m));
  RingClosure closure;
  closure.method = method;
  closure.vertices = std::move(closed.vertices);
  closure.stated_m = std::move(closed.edge_lengths);
  closure.reversed = closed.reversed;
  return closure;
}

}  // namespace planfold
