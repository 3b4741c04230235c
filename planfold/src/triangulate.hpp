// Ear-clipping triangulation of a ring, the area two rings share, and the
// overlap test of two rooms that excuses thin overlaps along shared walls.
#pragma once

#include <vector>

#include "planfold/geometry.hpp"

namespace planfold {

// Counterclockwise: cross(b - a, c - a) > 0.
struct Triangle {
  Point a;
  Point b;
  Point c;
  friend bool operator==(const Triangle&, const Triangle&) = default;
};

struct OverlapResult {
  bool reported = false;
  double area_m2 = 0;  // meaningful when reported
};

// Triangles in the order they were cut; empty below three points or with no area.
std::vector<Triangle> triangulate(const Ring& ring);
// Area (m²) shared by two rings, summed over pairs of their triangles.
double overlap_area(const Ring& a, const Ring& b);
// Whether two rooms' plan rings overlap enough to report.
OverlapResult room_overlap(const Ring& a, const Ring& b);

}  // namespace planfold
