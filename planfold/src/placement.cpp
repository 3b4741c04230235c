/*
 * Places rooms on the plan and tests how their outlines lie to each other. A placement turns a
 * room about its own origin and then moves it, so the way back undoes the move first. Laying one
 * edge against another follows the same rule: the turn comes from the edges' outward normals, the
 * move from one point on each. The overlap test builds on the point-in-ring and interior-point
 * searches. No state is kept between calls, and edge i of a ring runs from point i to the next,
 * wrapping round at the end.
 */
#include "planfold/placement.hpp"

#include <cmath>
#include <utility>

#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold {

using plane::cross;
using plane::dot;
using plane::sub;

namespace {

constexpr double kMinEdge = 1e-9;  // shorter edges have no direction

}  // namespace

Ring place_ring(Ring ring, const Placement& place) {
  const double theta = place.rotation_deg * plane::kDegToRad;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  // Both coordinates are computed from the old point before p is assigned; writing p.x first would
  // spoil p.y.
  for (Point& p : ring) p = {p.x * c - p.y * s + place.tx_m, p.x * s + p.y * c + place.ty_m};
  return ring;
}

// A reversed closed ring is put back in wall order first, so edge i on the plan is still wall i.
Ring room_plan_vertices(const Room& room) {
  Ring ring = room_vertices_oriented(room);
  return room.placement ? place_ring(std::move(ring), *room.placement) : ring;
}

Ring room_plan_vertices_as_stored(const Room& room) {
  Ring ring = room_vertices(room);
  return room.placement ? place_ring(std::move(ring), *room.placement) : ring;
}

// With a 90 degree turn and a move of (2, 0), room point (1, 0) lies at (2, 1); taking off the
// move gives (0, 1), and turning by -90 gives (1, 0) again.
Point plan_to_room(const Room& room, Point plan_point) {
  if (!room.placement) return plan_point;
  const Placement& place = *room.placement;
  const double phi = -place.rotation_deg * plane::kDegToRad;
  const double c = std::cos(phi);
  const double s = std::sin(phi);
  const double x = plan_point.x - place.tx_m;
  const double y = plan_point.y - place.ty_m;
  return {x * c - y * s, x * s + y * c};
}

namespace {

// `vector` keeps the edge's full length while `outward` has length 1, so a gap in metres can
// multiply `outward` directly.
struct EdgeFrame {
  Point start;
  Point vector;
  Point outward;
};

bool has_edge(const Ring& ring, std::size_t edge) {
  return ring.size() >= 2 && edge < ring.size();
}

std::optional<EdgeFrame> edge_frame(const Ring& ring, std::size_t edge) {
  const Point start = ring[edge];
  const Point vector = sub(ring[(edge + 1) % ring.size()], start);
  const double len = plane::length(vector);
  // Written as a negated >= so that a NaN length is refused too.
  if (!(len >= kMinEdge)) return std::nullopt;
  const double sign = orientation_sign(ring);
  // With sign 1, an edge running along +x gets the normal (0, -1), on its right; sign -1 flips it
  // for the other winding.
  return EdgeFrame{start, vector, {sign * vector.y / len, sign * -vector.x / len}};
}

// The foot of `p` on the edge's line, not held to the edge itself.
Point foot_on_line(const EdgeFrame& edge, Point p) {
  const double t = dot(sub(p, edge.start), edge.vector) / plane::length_sq(edge.vector);
  return {edge.start.x + t * edge.vector.x, edge.start.y + t * edge.vector.y};
}

}  // namespace

std::optional<Alignment> align_edges(const Ring& a, std::size_t edge_a, Point pa, const Ring& b,
                                     std::size_t edge_b, Point pb, double gap_m) {
  constexpr double kMinLengthSq = 1e-18;
  // Must come before edge_frame, which indexes the ring and takes a remainder by its size
  // unchecked.
  if (!has_edge(b, edge_b) || !has_edge(a, edge_a)) return std::nullopt;
  const std::optional<EdgeFrame> eb = edge_frame(b, edge_b);
  if (!eb) return std::nullopt;
  const std::optional<EdgeFrame> ea = edge_frame(a, edge_a);
  if (!ea) return std::nullopt;

  // Turn A's outward normal onto the reverse of B's, so the edges face.
  const double theta = std::atan2(cross(eb->outward, ea->outward), -dot(ea->outward, eb->outward));
  // Two normals of (1, 0) give atan2(0, -1), a half turn of 180 degrees.
  const double rotation_deg = theta * plane::kRadToDeg;

  const double len_sq_b = plane::length_sq(eb->vector);
  const double len_sq_a = plane::length_sq(ea->vector);
  // foot_on_line divides by these squared lengths.
  if (std::isnan(len_sq_b) || len_sq_b < kMinLengthSq || std::isnan(len_sq_a) || len_sq_a < kMinLengthSq) {
    return std::nullopt;
  }
  const Point foot_b = foot_on_line(*eb, pb);
  const Point foot_a = foot_on_line(*ea, pa);
  // Converted back from the degrees returned, so the move is worked out with the same angle
  // place_ring will derive from them.
  const double radians = rotation_deg * plane::kDegToRad;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const Point turned_a{foot_a.x * c - foot_a.y * s, foot_a.x * s + foot_a.y * c};
  // place_ring turns before it moves, so the move runs from A's turned foot to the target. With
  // B's foot at (4, 1), normal (1, 0), gap 0.1 and turned foot (-3, 0), it is (7.1, 1).
  return Alignment{rotation_deg, foot_b.x + gap_m * eb->outward.x - turned_a.x,
                   foot_b.y + gap_m * eb->outward.y - turned_a.y};
}

std::optional<Alignment> anchor_placement(const Ring& a, std::size_t edge_a, const Ring& b,
                                          std::size_t edge_b, double gap_m) {
  // align_edges repeats this check, but the midpoints index the rings before it runs.
  if (!has_edge(b, edge_b) || !has_edge(a, edge_a)) return std::nullopt;
  const auto midpoint = [](const Ring& ring, std::size_t edge) {
    const Point p = ring[edge];
    const Point q = ring[(edge + 1) % ring.size()];
    return Point{(p.x + q.x) / 2.0, (p.y + q.y) / 2.0};
  };
  return align_edges(a, edge_a, midpoint(a, edge_a), b, edge_b, midpoint(b, edge_b), gap_m);
}

bool segments_touch(Point a, Point b, Point c, Point d, double largest_offset_m, double smallest_overlap_m) {
  constexpr double kMaxSine = 0.05;  // about 2.87 degrees between the segments
  constexpr double kPointLike = 1e-18;
  const Point ab = sub(b, a);
  const Point cd = sub(d, c);
  const double l1 = plane::length(ab);
  const double l2 = plane::length(cd);
  if (l1 < kMinEdge || l2 < kMinEdge) return false;
  // The cross product over both lengths is the sine of the angle; its absolute value lets segments
  // running opposite ways pass.
  if (std::fabs(cross(ab, cd)) / (l1 * l2) > kMaxSine) return false;
  // Dividing by AB's length alone leaves the distance of C from AB's line. D is tested as well,
  // since a slightly turned CD can drift away along its length.
  if (std::fabs(cross(ab, sub(c, a))) / l1 > largest_offset_m) return false;
  if (std::fabs(cross(ab, sub(d, a))) / l1 > largest_offset_m) return false;

  const double l1_sq = plane::length_sq(ab);
  const auto along = [&](Point p) {
    if (l1_sq < kPointLike) return 0.0;
    double t = dot(sub(p, a), ab) / l1_sq;
    if (t < 0.0) {
      t = 0.0;
    } else if (t > 1.0) {
      t = 1.0;
    }
    return t * l1;
  };
  const double tc = along(c);
  const double td = along(d);
  // For AB from (0, 0) to (4, 0), C at x = 5 clamps to 4 and D at x = 1 stays 1, an overlap of 3.
  // A CD wholly past one end clamps to a single value and overlaps by 0.
  const double overlap = std::fmin(std::fmax(tc, td), l1) - std::fmax(std::fmin(tc, td), 0.0);
  return overlap >= smallest_overlap_m;
}

bool point_in_ring(Point p, const Ring& ring) {
  bool inside = false;
  if (ring.empty()) return inside;
  Point previous = ring.back();
  for (const Point& current : ring) {
    // An end level with p counts as not below it, so a ray through a corner is not counted twice.
    // Level edges fail the test, which keeps the division below from being by zero.
    if ((p.y < current.y) != (p.y < previous.y)) {
      const double x_cross =
          (previous.x - current.x) * (p.y - current.y) / (previous.y - current.y) + current.x;
      if (p.x < x_cross) inside = !inside;
    }
    previous = current;
  }
  return inside;
}

std::optional<Point> interior_point(const Ring& ring) {
  constexpr double kNudge = 0.01;  // how far inside an edge midpoint to look
  const std::size_t m = ring.size();
  if (m == 0) return std::nullopt;
  Point sum{0.0, 0.0};
  for (const Point& p : ring) sum = {sum.x + p.x, sum.y + p.y};
  const Point centre{sum.x / static_cast<double>(m), sum.y / static_cast<double>(m)};
  // In an L with corners (0,0), (4,0), (4,1), (1,1), (1,4), (0,4) the mean is about (1.67, 1.67),
  // in the notch, so the edges are tried next.
  if (point_in_ring(centre, ring)) return centre;

  const double sign = orientation_sign(ring);
  for (std::size_t i = 0; i < m; ++i) {
    const Point a = ring[i];
    const Point b = ring[(i + 1) % m];
    const Point edge = sub(b, a);
    const double len = plane::length(edge);
    if (len < kMinEdge) continue;
    const Point inward{sign * -edge.y / len, sign * edge.x / len};
    const Point q{(a.x + b.x) / 2.0 + kNudge * inward.x, (a.y + b.y) / 2.0 + kNudge * inward.y};
    // Where the ring is thinner than the nudge, the point can come out on the far side, so each
    // candidate is tested.
    if (point_in_ring(q, ring)) return q;
  }
  return std::nullopt;
}

namespace {

// Looks one way only: a ring lying wholly within `points` is missed, so rings_overlap calls it
// both ways round.
bool any_point_inside(const Ring& points, const Ring& ring) {
  for (const Point& p : points) {
    if (point_in_ring(p, ring)) return true;
  }
  return false;
}

bool any_edges_cross(const Ring& a, const Ring& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (segments_cross(a[i], a[(i + 1) % a.size()], b[j], b[(j + 1) % b.size()])) return true;
    }
  }
  return false;
}

}  // namespace

bool rings_overlap(const Ring& a, const Ring& b) {
  if (a.size() < 3 || b.size() < 3) return false;
  if (const auto inside_a = interior_point(a); inside_a && point_in_ring(*inside_a, b)) return true;
  if (const auto inside_b = interior_point(b); inside_b && point_in_ring(*inside_b, a)) return true;
  if (any_point_inside(a, b) || any_point_inside(b, a)) return true;
  // Catches bars that cross off-centre, such as 0..10 by 0..1 and 1..2 by -1..9, where neither
  // centre nor any corner lies in the other.
  return any_edges_cross(a, b);
}

}  // namespace planfold
