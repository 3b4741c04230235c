/*
 * Measures along the edges of a ring: where an opening starts and ends, where its centre may slide
 * to, and which edge lies nearest a point. Offsets and widths come in as millimetres and are
 * turned to metres before they meet ring points. Spans are clamped to their edge, so an opening
 * that does not fit is cut short, not refused.
 */
#include "planfold/spans.hpp"

#include <algorithm>
#include <cmath>

#include "planfold/plane.hpp"

namespace planfold {

namespace {

// Edges shorter than this have no direction to measure along.
constexpr double kMinEdge = 1e-9;

}  // namespace

std::optional<Span> opening_span_points(const Ring& ring, std::size_t edge_idx,
                                        std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  const std::size_t m = ring.size();
  if (m < 2 || edge_idx >= m) return std::nullopt;
  const Point a = ring[edge_idx];
  const Point b = ring[(edge_idx + 1) % m];
  const Point edge = plane::sub(b, a);
  const double len = plane::length(edge);
  if (len < kMinEdge) return std::nullopt;
  const double width = static_cast<double>(width_mm) / 1000.0;
  // Without an offset the opening is centred: 0.9 m on a 4 m edge starts at 1.55. One wider than
  // the edge starts below zero, and the clamps cut it to the whole edge.
  double start = offset_mm ? static_cast<double>(*offset_mm) / 1000.0 : (len - width) / 2.0;
  if (start < 0.0) start = 0.0;
  if (start > len) start = len;
  const double end = std::fmin(start + width, len);
  return Span{{a.x + start * edge.x / len, a.y + start * edge.y / len},
              {a.x + end * edge.x / len, a.y + end * edge.y / len}};
}

std::optional<Span> offset_span_points(const Ring& ring, std::size_t edge_idx,
                                       std::optional<std::int64_t> offset_mm, std::int64_t width_mm,
                                       double inset_m) {
  std::optional<Span> span = opening_span_points(ring, edge_idx, offset_mm, width_mm);
  if (!span) return span;
  const double sign = orientation_sign(ring);
  const Point edge = plane::sub(ring[(edge_idx + 1) % ring.size()], ring[edge_idx]);
  const double len = plane::length(edge);
  // Dividing by len needs no check here, as a span exists only for an edge long enough. A negative
  // inset moves the span outwards.
  const Point inward{sign * -edge.y / len, sign * edge.x / len};
  for (Point* end : {&span->start, &span->end}) {
    end->x = end->x + inset_m * inward.x;
    end->y = end->y + inset_m * inward.y;
  }
  return span;
}

std::int64_t clamp_span_offset(std::int64_t wall_length_mm, std::int64_t centre_mm, std::int64_t width_mm) {
  // Model walls are never negative; the guard keeps the clamps well-formed.
  const std::int64_t length = std::max<std::int64_t>(wall_length_mm, 0);
  // Holding width to the wall keeps length - width from going negative, which std::clamp needs for
  // its upper bound.
  const std::int64_t width = std::clamp<std::int64_t>(width_mm, 0, length);
  std::int64_t start = 0;
  // Only a centre far below zero can overflow, and that start clamps to 0.
  if (__builtin_sub_overflow(centre_mm, width / 2, &start)) return 0;
  // On a 3000 mm wall, centre 2800 and width 900 give a start of 2350, held back to 2100.
  return std::clamp<std::int64_t>(start, 0, length - width);
}

double point_segment_distance(Point p, Point a, Point b) {
  constexpr double kPointLike = 1e-18;  // squared length below which AB is just A
  const Point d = plane::sub(b, a);
  const double len_sq = d.x * d.x + d.y * d.y;
  if (len_sq < kPointLike) return plane::distance(p, a);
  double t = plane::dot(plane::sub(p, a), d) / len_sq;
  if (t < 0.0) {
    t = 0.0;
  } else if (t > 1.0) {
    t = 1.0;
  }
  return plane::distance(p, {a.x + t * d.x, a.y + t * d.y});
}

// `index0` and `distance0` are the best so far, returned unchanged when no edge in [from, to) is
// nearer.
std::size_t nearest_edge(const Ring& ring, Point p, std::size_t from, std::size_t to, std::size_t index0,
                         double distance0) {
  const std::size_t m = ring.size();
  std::size_t best = index0;
  double best_distance = distance0;
  if (m < 2) return best;
  for (std::size_t i = from; i < to && i < m; ++i) {
    const Point a = ring[i];
    const Point b = ring[(i + 1) % m];
    if (plane::distance(b, a) <= kMinEdge) continue;
    const double d = point_segment_distance(p, a, b);
    // The strict test keeps the earlier edge on a tie. Comparing keys ranks a positive NaN above
    // every number, so a real distance replaces it.
    if (plane::total_order_key(d) < plane::total_order_key(best_distance)) {
      best = i;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace planfold
