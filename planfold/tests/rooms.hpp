// Rooms built directly as records, for shapes and states that would take
// many operations to reach (or that operations would refuse).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "planfold/model.hpp"

namespace planfold::testing {

inline std::int64_t to_mm(double metres) {
  return std::llround(metres * 1000.0);
}

inline Wall straight_wall(double length_m, double turn_deg) {
  Wall wall;
  wall.length_mm = to_mm(length_m);
  wall.turn_deg = turn_deg;
  return wall;
}

// A closed width × depth room with its corner at the origin: wall 0 runs
// along +x, wall 1 up the right side, wall 2 back along the top, wall 3 down.
inline Room rectangle_room(std::string id, double width_m, double depth_m) {
  Room room;
  room.id = id;
  room.name = std::move(id);
  room.walls = {straight_wall(width_m, 0), straight_wall(depth_m, 90), straight_wall(width_m, 90),
                straight_wall(depth_m, 90)};
  room.closed = RingClosure{CloseMethod::snap,
                            {{0, 0}, {width_m, 0}, {width_m, depth_m}, {0, depth_m}},
                            {width_m, depth_m, width_m, depth_m},
                            false};
  return room;
}

// The same rectangle walked clockwise: wall 0 runs up the left side, wall 1
// along the top. Its closed ring is stored counterclockwise and reversed.
inline Room clockwise_rectangle_room(std::string id, double width_m, double depth_m) {
  Room room = rectangle_room(std::move(id), width_m, depth_m);
  room.walls = {straight_wall(depth_m, 90), straight_wall(width_m, -90), straight_wall(depth_m, -90),
                straight_wall(width_m, -90)};
  room.closed->stated_m = {width_m, depth_m, width_m, depth_m};
  room.closed->reversed = true;
  return room;
}

inline Room placed(Room room, double tx_m, double ty_m, double rotation_deg = 0) {
  room.placement = Placement{rotation_deg, tx_m, ty_m};
  return room;
}

inline Room on_storey(Room room, std::int32_t storey, std::uint8_t building_part = 0) {
  room.storey = storey;
  room.building_part = building_part;
  return room;
}

// The same walls with the ring reopened.
inline Room reopened(Room room) {
  room.closed.reset();
  return room;
}

inline Opening window_on(Index wall_idx, std::int64_t width_mm, std::string id = "opening-1") {
  Opening opening;
  opening.id = std::move(id);
  opening.wall_idx = wall_idx;
  opening.kind = OpeningKind::window;
  opening.width_mm = width_mm;
  opening.sill_mm = 900;
  opening.head_mm = 2100;
  return opening;
}

inline SurveyModel survey_of(std::vector<Room> rooms, std::vector<RoofEntry> roofs = {}) {
  SurveyModel model;
  model.rooms = std::move(rooms);
  model.roofs = std::move(roofs);
  return model;
}

inline RoofEntry roof_over(std::uint8_t building_part, Roof roof) {
  return {building_part, std::move(roof)};
}

}  // namespace planfold::testing
