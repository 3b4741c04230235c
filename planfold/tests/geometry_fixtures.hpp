// Shared pieces of the geometry tests: a point matcher, rectangles, and rooms
// built directly from walls without going through the operations.
#pragma once

#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"
#include "planfold/ring_closure.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold::testing_rooms {

// For coordinates that pass through sines and cosines, where exact equality would fail on the last
// digits.
MATCHER_P2(Near, x, y, "") {
  return std::fabs(arg.x - x) < 1e-9 && std::fabs(arg.y - y) < 1e-9;
}

// Counterclockwise as long as x0 < x1 and y0 < y1; swapping one pair reverses the winding.
inline Ring rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The turn is made before the wall is walked, in degrees, with left turns positive.
struct WallStep {
  std::int64_t length_mm;
  double turn_deg;
};

inline Room open_room(const std::vector<WallStep>& walls) {
  Room room;
  // Tests that build operations from this room expect this id in the result.
  room.id = "r1";
  for (const WallStep& step : walls) {
    Wall wall;
    wall.length_mm = step.length_mm;
    wall.turn_deg = step.turn_deg;
    room.walls.push_back(std::move(wall));
  }
  return room;
}

// Closed by snapping, as the close_ring operation would.
inline Room closed_room(const std::vector<WallStep>& walls) {
  Room room = open_room(walls);
  // The ring is computed from the walls as they are now, so a test that edits a wall afterwards
  // keeps the old drawn outline.
  room.closed = close_room_ring(room, CloseMethod::snap);
  return room;
}

inline Opening opening(std::string id, Index wall_idx, OpeningKind kind,
                       std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  Opening o;
  o.id = std::move(id);
  o.wall_idx = wall_idx;
  o.kind = kind;
  o.offset_mm = offset_mm;
  o.width_mm = width_mm;
  return o;
}

// The first turn is 0, so wall 0 runs along +x from the origin in both shapes. Right turns put
// this room below that wall, left turns put the next one above it.
inline const std::vector<WallStep> kRightTurnSquare = {{4000, 0}, {4000, -90}, {4000, -90}, {4000, -90}};
inline const std::vector<WallStep> kRectangle = {{4000, 0}, {3000, 90}, {4000, 90}, {3000, 90}};

}  // namespace planfold::testing_rooms
