// Rooms on the plan: the turn and move that place a room's own frame, the way
// back, laying one room's edge against another's, and how two rooms' rings
// relate (edges running along each other, shared area).
#pragma once

#include <cstddef>
#include <optional>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"

namespace planfold {

// The placement that lays one room's edge against another's.
struct Alignment {
  double rotation_deg = 0;
  double tx = 0;
  double ty = 0;
};

// Each point turned by the placement about the room's origin, then moved.
Ring place_ring(Ring ring, const Placement& place);
// The room's ring in wall order, turned and moved onto the plan when placed.
Ring room_plan_vertices(const Room& room);
// As room_plan_vertices, but keeping the stored winding of a closed ring.
Ring room_plan_vertices_as_stored(const Room& room);
// Undoes the room's placement; an unplaced room's frame is the plan's.
Point plan_to_room(const Room& room, Point plan_point);

// Turns and moves ring A so that edge `a` faces edge `b` of ring B, `gap_m`
// outside it, with the foot of `pa` opposite the foot of `pb`. Absent when
// either edge is missing or has no length.
std::optional<Alignment> align_edges(const Ring& a, std::size_t edge_a, Point pa, const Ring& b,
                                     std::size_t edge_b, Point pb, double gap_m);
// align_edges at the two edges' midpoints.
std::optional<Alignment> anchor_placement(const Ring& a, std::size_t edge_a, const Ring& b,
                                          std::size_t edge_b, double gap_m);

// Whether CD runs along AB: nearly parallel, within `largest_offset_m` of its
// line, and overlapping it by at least `smallest_overlap_m`.
bool segments_touch(Point a, Point b, Point c, Point d, double largest_offset_m, double smallest_overlap_m);

// Even-odd rule; left and bottom sides of a rectangle count as inside.
bool point_in_ring(Point p, const Ring& ring);
// The centroid of the points when inside, else an edge midpoint nudged inwards.
std::optional<Point> interior_point(const Ring& ring);
// Whether two rings share area (rings sharing a side count).
bool rings_overlap(const Ring& a, const Ring& b);

}  // namespace planfold
