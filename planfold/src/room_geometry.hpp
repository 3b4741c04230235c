// A room's shape as the geometry routines see it: its walls as legs, its ring
// in its own frame (walked while open, stored once closed), its misclosure,
// and where a door sits on that ring. Nothing is cached: an open room is
// walked every time, so a changed wall shows at once.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"

namespace planfold {

std::vector<Leg> wall_legs(const Room& room);
// The walked ring (walls + 1 points) while open; the stored ring once closed.
Ring room_vertices(const Room& room);
// As room_vertices, with a reversed closed ring put back in wall order.
Ring room_vertices_oriented(const Room& room);
// Absent below three walls; computed from the walls, closed or not.
std::optional<Misclosure> room_misclosure(const Room& room);

struct OpeningMidpoint {
  Point midpoint;
  Index wall_idx = 0;
  std::int64_t width_mm = 0;
};

// Why an opening cannot anchor a door join.
enum class MidpointFailure : std::uint8_t { not_found, window, wall_missing };

// The middle of the opening's span on `ring`; windows do not join rooms.
std::expected<OpeningMidpoint, MidpointFailure> opening_midpoint(const Room& room, const Ring& ring,
                                                                 std::string_view opening_id);

}  // namespace planfold
