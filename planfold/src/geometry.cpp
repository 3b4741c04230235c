/*
 * Turns walls given as lengths and turns into points, then measures, closes, orients and insets
 * the resulting rings. The closure routines walk the legs from the origin with heading 0 and work
 * from the vector between the first and last point. Area sign decides the winding, and the inset
 * uses it to tell which side of an edge is inside. Rings do not repeat their first point, so edge
 * i runs from vertex i to the next, wrapping at the end; a walk, by contrast, has one point more
 * than it has legs.
 */
#include "planfold/geometry.hpp"

#include <cmath>

#include "planfold/plane.hpp"

namespace planfold {

using plane::cross;
using plane::distance;
using plane::dot;
using plane::sub;

// Each turn is applied before its leg is walked, and headings accumulate. From the origin at
// heading 0, legs (4 m, 0°) and (3 m, 90°) give (0,0), (4,0), (4,3).
Ring walk_traverse(const std::vector<Leg>& legs, Point start, double start_heading_deg) {
  Ring points;
  points.reserve(legs.size() + 1);
  points.push_back(start);
  double heading = start_heading_deg;
  Point at = start;
  for (const Leg& leg : legs) {
    heading = heading + leg.turn_deg;
    const double radians = heading * plane::kDegToRad;
    at.x = at.x + leg.length_m * std::cos(radians);
    at.y = at.y + leg.length_m * std::sin(radians);
    points.push_back(at);
  }
  return points;
}

double signed_area(const Ring& ring) {
  const std::size_t m = ring.size();
  double sum = 0.0;
  for (std::size_t i = 0; i < m; ++i) {
    const Point& p = ring[i];
    const Point& q = ring[(i + 1) % m];
    sum += p.x * q.y - q.x * p.y;
  }
  return 0.5 * sum;
}

double ring_area(const Ring& ring) {
  return ring.size() < 3 ? 0.0 : std::fabs(signed_area(ring));
}

double orientation_sign(const Ring& ring) {
  if (ring.size() < 3) return 1.0;
  return signed_area(ring) >= 0.0 ? 1.0 : -1.0;
}

namespace {

double total_length(const std::vector<Leg>& legs) {
  double total = 0.0;
  for (const Leg& leg : legs) total += leg.length_m;
  return total;
}

}  // namespace

// The tolerance flag and the band are judged separately. A 0.03 m gap on a 12 m perimeter has
// ratio 0.0025: within tolerance, yet amber because the gap exceeds 20 mm. With no legs the gap is
// 0, so the band is green, but the flag stays false for want of a perimeter.
Misclosure traverse_misclosure(const std::vector<Leg>& legs) {
  // Tolerance: 50 mm and 1 in 200. Green: 20 mm and 1 in 200. Amber: 50 mm and 1 in 100.
  constexpr double kToleranceRatio = 0.005;
  constexpr double kToleranceGap = 0.05;
  constexpr double kGreenGap = 0.02;
  constexpr double kGreenRatio = 0.005;
  constexpr double kAmberGap = 0.05;
  constexpr double kAmberRatio = 0.01;

  const Ring points = walk_traverse(legs, {0.0, 0.0}, 0.0);
  Misclosure result;
  result.gap = distance(points.back(), points.front());
  result.perimeter = total_length(legs);
  const bool has_perimeter = result.perimeter > 0.0;
  if (has_perimeter) result.ratio = result.gap / result.perimeter;
  result.within_tolerance = has_perimeter && *result.ratio <= kToleranceRatio && result.gap <= kToleranceGap;
  if (result.gap <= kGreenGap && (!has_perimeter || *result.ratio <= kGreenRatio)) {
    result.band = MiscloseBand::green;
  } else if (result.gap <= kAmberGap && (!has_perimeter || *result.ratio <= kAmberRatio)) {
    result.band = MiscloseBand::amber;
  } else {
    result.band = MiscloseBand::red;
  }
  return result;
}

std::optional<Ring> bowditch_adjust(const std::vector<Leg>& legs) {
  const std::size_t n = legs.size();
  if (n < 3) return std::nullopt;
  const double total = total_length(legs);
  if (total <= 0.0) return std::nullopt;
  const Ring walked = walk_traverse(legs, {0.0, 0.0}, 0.0);
  const Point error = sub(walked[n], walked[0]);

  Ring adjusted;
  adjusted.reserve(n);
  adjusted.push_back(walked[0]);
  double walked_to = 0.0;
  // The walk's last point is left out: its share would be 1, which puts it back on the start. With
  // legs 4, 3, 4, 3 and an error of 0.14 m in x, vertices 1 to 3 move back by 0.04, 0.07 and 0.11
  // m.
  for (std::size_t j = 1; j < n; ++j) {
    walked_to += legs[j - 1].length_m;
    const double share = walked_to / total;
    adjusted.push_back({walked[j].x - share * error.x, walked[j].y - share * error.y});
  }
  return adjusted;
}

std::optional<std::vector<double>> bowditch_leg_corrections(const std::vector<Leg>& legs) {
  const std::optional<Ring> adjusted = bowditch_adjust(legs);
  if (!adjusted) return std::nullopt;
  const std::size_t n = adjusted->size();
  std::vector<double> corrections;
  corrections.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    corrections.push_back(distance((*adjusted)[(i + 1) % n], (*adjusted)[i]) - legs[i].length_m);
  }
  return corrections;
}

Ring reverse_winding(const Ring& ring) {
  if (ring.empty()) return {};
  Ring reversed;
  reversed.reserve(ring.size());
  reversed.push_back(ring.front());
  // The front vertex is already in place, so the reversed copy stops one short of it. The empty
  // case has to return earlier because this step needs a first element.
  reversed.insert(reversed.end(), ring.rbegin(), ring.rend() - 1);
  return reversed;
}

ClosedRing closed_ring_vertices(Ring vertices, std::vector<double> edge_lengths) {
  const double area = signed_area(vertices);
  // A NaN area is treated as clockwise, matching orientation_sign, which gives -1 for it.
  if (vertices.size() >= 3 && (area < 0.0 || std::isnan(area))) {
    // Lengths reverse completely although vertex 0 stays put: the new first edge, from P0 to the
    // old last vertex, is the old last edge.
    return {reverse_winding(vertices), {edge_lengths.rbegin(), edge_lengths.rend()}, true};
  }
  return {std::move(vertices), std::move(edge_lengths), false};
}

namespace {

// Brings a turn into (-180, 180]. The remainder is exact, so this equals
// subtracting or adding 360 until it fits, without looping on huge values.
double half_turn_range(double turn) {
  double r = std::fmod(turn, 360.0);
  if (r > 180.0) {
    r -= 360.0;
  } else if (r <= -180.0) {
    r += 360.0;
  }
  return r;
}

}  // namespace

std::optional<ClosingLeg> closing_leg(const std::vector<Leg>& legs, double minimum_m) {
  if (legs.empty()) return std::nullopt;
  const Ring walked = walk_traverse(legs, {0.0, 0.0}, 0.0);
  const Point& start = walked.front();
  const Point& end = walked.back();
  const double gap = distance(start, end);
  if (minimum_m >= gap) return std::nullopt;
  const double back_deg = std::atan2(start.y - end.y, start.x - end.x) * plane::kRadToDeg;
  double turns = 0.0;
  for (const Leg& leg : legs) turns += leg.turn_deg;
  // The walk starts at heading 0, so the summed turns are the final heading. After legs (4 m, 0°)
  // and (3 m, 90°) the way back is 5 m at about -143.13°; less 90 that is -233.13, brought into
  // range as 126.87°.
  return ClosingLeg{gap, half_turn_range(back_deg - turns)};
}

std::vector<SingleWallClose> single_wall_closes(const std::vector<Leg>& legs) {
  // How far the closing vector may lie off a wall's line, the smallest change
  // worth offering, and the model's wall-length limits (50 mm to 100 m).
  constexpr double kMaxOffLine = 0.001;
  constexpr double kMinDelta = 0.0005;
  constexpr double kMinWall = 0.05;
  constexpr double kMaxWall = 100.0;

  std::vector<SingleWallClose> closes;
  if (legs.size() < 3) return closes;
  const Ring walked = walk_traverse(legs, {0.0, 0.0}, 0.0);
  const Point missing = sub(walked.front(), walked.back());
  double heading = 0.0;
  // Changing one wall's length shifts every later point along that wall's heading, so it can close
  // the ring only if the missing vector lies along it. For a rectangle walked as 4, 3, 3.9, 3 both
  // the first wall (to 3.9) and the third (to 4.0) are offered.
  for (std::size_t i = 0; i < legs.size(); ++i) {
    heading = heading + legs[i].turn_deg;
    const double radians = heading * plane::kDegToRad;
    const Point along{std::cos(radians), std::sin(radians)};
    const double f = dot(missing, along);
    const double off_line = plane::length({missing.x - f * along.x, missing.y - f * along.y});
    const double new_length = legs[i].length_m + f;
    if (off_line <= kMaxOffLine && std::fabs(f) >= kMinDelta && kMinWall <= new_length &&
        new_length <= kMaxWall) {
      closes.push_back({i, f, new_length});
    }
  }
  return closes;
}

namespace {

// Strictly left: a point on the line does not count.
bool left(Point a, Point b, Point c) {
  return cross(sub(b, a), sub(c, a)) > 0.0;
}

}  // namespace

bool segments_cross(Point a, Point b, Point c, Point d) {
  // Segments on one common line never count as crossing, since no end is strictly left of the
  // other.
  return left(c, d, a) != left(c, d, b) && left(a, b, c) != left(a, b, d);
}

bool ring_self_crosses(const Ring& ring) {
  const std::size_t m = ring.size();
  if (m < 4) return false;
  // Stopping at m - 3 leaves room for j = i + 2 and means ring[i + 1] needs no wrap. Below four
  // points every two edges are adjacent.
  for (std::size_t i = 0; i + 3 <= m; ++i) {
    for (std::size_t j = i + 2; j < m; ++j) {
      if (i == 0 && j == m - 1) continue;  // these two edges share point 0
      if (segments_cross(ring[i], ring[i + 1], ring[j], ring[(j + 1) % m])) return true;
    }
  }
  return false;
}

std::optional<Ring> inset_ring(const Ring& ring, const std::vector<double>& offsets) {
  constexpr double kMinEdge = 1e-9;       // shorter edges have no direction
  constexpr double kParallel = 1e-9;      // |cross| of neighbouring directions below this: parallel
  constexpr double kSameOffset = 1e-9;    // parallel neighbours must move together
  constexpr double kTurnedRound = -1e-9;  // an inset edge running backwards has collapsed

  const std::size_t m = ring.size();
  if (m < 3 || offsets.size() != m) return std::nullopt;
  const double sign = orientation_sign(ring);

  std::vector<Point> dirs(m), normals(m), bases(m);
  for (std::size_t i = 0; i < m; ++i) {
    const Point edge = sub(ring[(i + 1) % m], ring[i]);
    const double len = plane::length(edge);
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(len >= kMinEdge)) return std::nullopt;
    dirs[i] = {edge.x / len, edge.y / len};
    // The left-hand normal points inward on a counterclockwise ring; the sign flips it for a
    // clockwise one. A negative offset therefore moves an edge outward.
    normals[i] = {sign * -dirs[i].y, sign * dirs[i].x};
    bases[i] = {ring[i].x + offsets[i] * normals[i].x, ring[i].y + offsets[i] * normals[i].y};
  }

  Ring moved(m);
  for (std::size_t j = 0; j < m; ++j) {
    // Vertex j lies between edge k, which ends there, and edge j, which starts there.
    const std::size_t k = (j + m - 1) % m;
    const double c = cross(dirs[k], dirs[j]);
    if (std::fabs(c) < kParallel) {
      if (std::fabs(offsets[k] - offsets[j]) > kSameOffset) return std::nullopt;
      moved[j] = {ring[j].x + offsets[j] * normals[j].x, ring[j].y + offsets[j] * normals[j].y};
    } else {
      // Intersects the two shifted lines, with t the distance along edge k from its base.
      // Insetting a 4 × 3 rectangle at the origin by 0.1 gives t = 2.9 for vertex 0, from (0.1, 3)
      // down to (0.1, 0.1).
      const double t = cross(sub(bases[j], bases[k]), dirs[j]) / c;
      moved[j] = {bases[k].x + t * dirs[k].x, bases[k].y + t * dirs[k].y};
    }
  }

  for (std::size_t i = 0; i < m; ++i) {
    // An inset beyond half the width turns an edge round: 1.6 m on every side of a 4 × 3 rectangle
    // leaves 3 - 3.2 = -0.2 along the short sides, so it is refused.
    if (dot(dirs[i], sub(moved[(i + 1) % m], moved[i])) < kTurnedRound) return std::nullopt;
  }
  if (ring_self_crosses(moved)) return std::nullopt;
  return moved;
}

}  // namespace planfold
