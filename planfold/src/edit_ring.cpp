// The ring a room's turns close into with new lengths, and what the wall
// aids share.
#include <algorithm>
#include <cmath>

#include "planfold/edit.hpp"
#include "planfold/edit_walls.hpp"
#include "planfold/plane.hpp"
#include "planfold/ring_closure.hpp"

namespace planfold {

namespace edit {

// The first wall's turn counts too, measured from the x axis. Turns of 0, 90 and 90 give (1, 0),
// (0, 1) and (-1, 0), up to rounding. The heading is never wrapped at 360, which cosine and sine
// don't need.
std::vector<Point> wall_directions(const std::vector<Wall>& walls) {
  std::vector<Point> directions;
  directions.reserve(walls.size());
  double heading = 0.0;
  for (const Wall& wall : walls) {
    heading = heading + wall.turn_deg;
    const double radians = heading * plane::kDegToRad;
    directions.push_back({std::cos(radians), std::sin(radians)});
  }
  return directions;
}

std::vector<std::int64_t> wall_lengths(const std::vector<Wall>& walls) {
  std::vector<std::int64_t> lengths;
  lengths.reserve(walls.size());
  for (const Wall& wall : walls) lengths.push_back(wall.length_mm);
  return lengths;
}

// Only cannot_close keeps its own refusal; other closing failures share BadShape with a ring that
// crosses itself.
std::expected<Ring, EditRefusal> closing_ring(const std::vector<Leg>& legs, CloseMethod method) {
  std::expected<Ring, ClosingFailure> ring = close_legs(legs, method);
  if (!ring) {
    return std::unexpected(ring.error() == ClosingFailure::cannot_close ? EditRefusal::CannotClose
                                                                        : EditRefusal::BadShape);
  }
  if (ring_self_crosses(*ring)) return std::unexpected(EditRefusal::BadShape);
  return *std::move(ring);
}

}  // namespace edit

// Takes the turns from the walls but the lengths from the list, so callers can test trial lengths
// without touching the room.
std::expected<Ring, EditRefusal> ring_for_lengths(const std::vector<Wall>& walls,
                                                  const std::vector<std::int64_t>& lengths_mm,
                                                  CloseMethod method) {
  // When the lists differ in size, the surplus entries of the longer one are ignored, which keeps
  // both lookups in bounds.
  const std::size_t count = std::min(walls.size(), lengths_mm.size());
  std::vector<Leg> legs;
  legs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    legs.push_back({static_cast<double>(lengths_mm[i]) / 1000.0, walls[i].turn_deg});
  }
  return edit::closing_ring(legs, method);
}

}  // namespace planfold
