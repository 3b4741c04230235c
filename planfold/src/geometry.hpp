// Ring geometry over plain values: walking walls into points, the gap left
// when a walk does not come home (misclosure), closing it (Bowditch, a closing
// wall, a single wall's length), winding, self-crossing and insets.
//
// Every routine is pure and total: metres and degrees in, no rounding, and an
// absent result or empty list where the input cannot give one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

using Ring = std::vector<Point>;

// One wall as walked: its length and the turn into it from the previous wall.
struct Leg {
  double length_m = 0;
  double turn_deg = 0;
};

enum class MiscloseBand : std::uint8_t { green = 0, amber = 1, red = 2 };

struct Misclosure {
  std::optional<double> ratio;  // gap / perimeter, only when the perimeter is positive
  double gap = 0;
  double perimeter = 0;
  bool within_tolerance = false;
  MiscloseBand band = MiscloseBand::green;
};

// A wall whose length alone, changed by delta, would close an open ring.
struct SingleWallClose {
  std::size_t wall_idx = 0;
  double delta = 0;
  double new_length = 0;
};

struct ClosedRing {
  Ring vertices;
  std::vector<double> edge_lengths;
  bool reversed = false;
};

// A wall that, appended, would end at the origin.
struct ClosingLeg {
  double length = 0;
  double turn_deg = 0;
};

// Points from `start`: the start, then the end of each leg in order.
Ring walk_traverse(const std::vector<Leg>& legs, Point start, double start_heading_deg);

// Shoelace area, positive for a counterclockwise ring.
double signed_area(const Ring& ring);
// Absolute area; 0 below three points.
double ring_area(const Ring& ring);
// +1 for a non-negative signed area (and below three points), else -1.
double orientation_sign(const Ring& ring);

Misclosure traverse_misclosure(const std::vector<Leg>& legs);

// One adjusted vertex at the start of each leg, the closing error spread in
// proportion to distance walked. Absent below three legs or with no length.
std::optional<Ring> bowditch_adjust(const std::vector<Leg>& legs);
// How much each leg grows (+) or shrinks (-) under the Bowditch adjustment.
std::optional<std::vector<double>> bowditch_leg_corrections(const std::vector<Leg>& legs);

// Makes a ring counterclockwise for storage, keeping its first vertex.
ClosedRing closed_ring_vertices(Ring vertices, std::vector<double> edge_lengths);
// [P0, Pm-1, ..., P1].
Ring reverse_winding(const Ring& ring);

// Absent with no legs or when the gap is not longer than `minimum_m`.
std::optional<ClosingLeg> closing_leg(const std::vector<Leg>& legs, double minimum_m);
std::vector<SingleWallClose> single_wall_closes(const std::vector<Leg>& legs);

// Whether segment AB crosses CD: each separates the other's ends, a point on
// a line counting as not left of it.
bool segments_cross(Point a, Point b, Point c, Point d);
// Whether two non-adjacent edges cross (strictly; touching does not count).
bool ring_self_crosses(const Ring& ring);
// Moves each edge into the ring by its own distance. Absent when an edge is
// degenerate, parallel neighbours disagree, an edge turns round, or the result crosses itself.
std::optional<Ring> inset_ring(const Ring& ring, const std::vector<double>& offsets);

}  // namespace planfold
