/*
 * Derives a room's working shape from its walls or its stored closed ring. Wall lengths in
 * millimetres become legs in metres, walked from the origin while no closed ring exists. The door
 * lookup measures on a ring the caller passes in, so its midpoint is in that ring's frame.
 */
#include "planfold/room_geometry.hpp"

#include <string>

#include "planfold/spans.hpp"

namespace planfold {

std::vector<Leg> wall_legs(const Room& room) {
  std::vector<Leg> legs;
  legs.reserve(room.walls.size());
  for (const Wall& wall : room.walls)
    legs.push_back({static_cast<double>(wall.length_mm) / 1000.0, wall.turn_deg});
  return legs;
}

Ring room_vertices(const Room& room) {
  if (room.closed) return room.closed->vertices;
  return walk_traverse(wall_legs(room), {0.0, 0.0}, 0.0);
}

Ring room_vertices_oriented(const Room& room) {
  Ring ring = room_vertices(room);
  if (room.closed && room.closed->reversed) return reverse_winding(ring);
  return ring;
}

std::optional<Misclosure> room_misclosure(const Room& room) {
  if (room.walls.size() < 3) return std::nullopt;
  return traverse_misclosure(wall_legs(room));
}

// The opening's wall index is used as an edge index, so `ring` needs to be in wall order.
std::expected<OpeningMidpoint, MidpointFailure> opening_midpoint(const Room& room, const Ring& ring,
                                                                 std::string_view opening_id) {
  const ElementIndex found = element_index_by_id(room, ElementKind::opening, 0, std::string(opening_id));
  if (!found.found) return std::unexpected(MidpointFailure::not_found);
  const Opening& opening = room.openings[found.index];
  if (opening.kind == OpeningKind::window) return std::unexpected(MidpointFailure::window);
  // An index past the ring, or an edge with no length, has no span.
  const std::optional<Span> span =
      opening_span_points(ring, opening.wall_idx, opening.offset_mm, opening.width_mm);
  if (!span) return std::unexpected(MidpointFailure::wall_missing);
  const Point mid{(span->start.x + span->end.x) / 2.0, (span->start.y + span->end.y) / 2.0};
  // The midpoint is that of the clipped span, but the width is the stated one: 900 mm at offset
  // 3500 on a 4 m edge gives 3.75 m and 900.
  return OpeningMidpoint{mid, opening.wall_idx, opening.width_mm};
}

}  // namespace planfold
