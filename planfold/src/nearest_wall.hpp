// The wall nearest a point, for setting fixtures square to it.
#pragma once

#include <optional>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/model.hpp"

namespace planfold {

struct WallSegment {
  Point start;
  Point end;
  friend bool operator==(const WallSegment&, const WallSegment&) = default;
};

// A segment with its distance from the point asked about.
struct SegmentCandidate {
  WallSegment segment;
  double distance = 0;
};

// One segment per wall that has a ring point, in wall order, leaving out
// segments of no length (the open gap of an unclosed ring is not a wall).
std::vector<WallSegment> wall_segments(const Room& room);

// The nearest of `best` and `rest`; only a strictly smaller distance
// (IEEE totalOrder) displaces `best`, so the first of equals wins.
SegmentCandidate nearest_segment(Point p, SegmentCandidate best, const std::vector<WallSegment>& rest);

// None when the room has no wall segment. `p` is in the room's own frame.
std::optional<SegmentCandidate> nearest_wall_segment(const Room& room, Point p);

}  // namespace planfold
