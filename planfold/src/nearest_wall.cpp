/*
 * Turns a room's walls into segments of its ring and picks the one closest to a point.
 * nearest_wall_segment seeds the search with the first segment, and nearest_segment folds over the
 * others.
 */
#include "planfold/nearest_wall.hpp"

#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/spans.hpp"

namespace planfold {

std::vector<WallSegment> wall_segments(const Room& room) {
  constexpr double kMinWall = 1e-9;  // shorter segments have no direction to face
  std::vector<WallSegment> segments;
  const Ring ring = room_vertices_oriented(room);
  const std::size_t m = ring.size();
  if (m < 2) return segments;
  for (std::size_t i = 0; i < room.walls.size() && i < m; ++i) {
    // The modulo leads the last ring point back to the first: four walls on four points give 0-1,
    // 1-2, 2-3 and 3-0.
    const WallSegment segment{ring[i], ring[(i + 1) % m]};
    if (plane::distance(segment.end, segment.start) > kMinWall) segments.push_back(segment);
  }
  return segments;
}

SegmentCandidate nearest_segment(Point p, SegmentCandidate best, const std::vector<WallSegment>& rest) {
  for (const WallSegment& segment : rest) {
    const double distance = point_segment_distance(p, segment.start, segment.end);
    // Comparing keys gives even a NaN distance a fixed place in the order.
    if (plane::total_order_key(distance) < plane::total_order_key(best.distance)) best = {segment, distance};
  }
  return best;
}

std::optional<SegmentCandidate> nearest_wall_segment(const Room& room, Point p) {
  std::vector<WallSegment> segments = wall_segments(room);
  if (segments.empty()) return std::nullopt;
  const WallSegment first = segments.front();
  segments.erase(segments.begin());
  return nearest_segment(p, {first, point_segment_distance(p, first.start, first.end)}, segments);
}

}  // namespace planfold
