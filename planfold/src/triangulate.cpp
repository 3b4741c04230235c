#include "planfold/triangulate.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "planfold/plane.hpp"

namespace planfold {

using plane::cross;
using plane::sub;

namespace {

constexpr double kMinRingArea = 1e-9;  // rings with less area have nothing to cut
constexpr double kEarEpsilon = 1e-12;  // convexity, containment and degenerate triangles

double corner_cross(Point a, Point b, Point c) {
  return cross(sub(b, a), sub(c, a));
}

bool same_point(Point p, Point q) {
  return std::fabs(p.x - q.x) <= kEarEpsilon && std::fabs(p.y - q.y) <= kEarEpsilon;
}

// In or on the triangle unless the point is clearly on both sides of its edges.
bool in_or_on(Point k, Point p1, Point p2, Point p3) {
  const double d[3] = {corner_cross(p1, p2, k), corner_cross(p2, p3, k), corner_cross(p3, p1, k)};
  const bool below = std::any_of(std::begin(d), std::end(d), [](double v) { return v < -kEarEpsilon; });
  const bool above = std::any_of(std::begin(d), std::end(d), [](double v) { return v > kEarEpsilon; });
  return !(below && above);
}

bool is_ear(const Ring& q, Point a, Point b, Point c) {
  for (const Point& k : q) {
    if (same_point(k, a) || same_point(k, b) || same_point(k, c)) continue;
    if (in_or_on(k, a, b, c)) return false;
  }
  return true;
}

// Cuts ears off a counterclockwise ring; where no ear exists the flattest
// corner is dropped, so every pass shortens the ring and the loop ends.
std::vector<Triangle> clip_ears(Ring q) {
  std::vector<Triangle> triangles;
  while (q.size() > 3) {
    const std::size_t n = q.size();
    std::size_t flattest = 0;
    double flattest_cross = std::numeric_limits<double>::infinity();
    bool cut = false;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = q[(i + n - 1) % n];
      const Point b = q[i];
      const Point c = q[(i + 1) % n];
      const double turn = corner_cross(a, b, c);
      if (std::fabs(turn) < flattest_cross) {
        flattest = i;
        flattest_cross = std::fabs(turn);
      }
      if (turn > kEarEpsilon && is_ear(q, a, b, c)) {
        triangles.push_back({a, b, c});
        q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
        cut = true;
        break;
      }
    }
    if (!cut) q.erase(q.begin() + static_cast<std::ptrdiff_t>(flattest));
  }
  triangles.push_back({q[0], q[1], q[2]});
  return triangles;
}

struct Box {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  // fmin and fmax pass over NaN coordinates.
  void add(Point p) {
    min_x = std::fmin(min_x, p.x);
    min_y = std::fmin(min_y, p.y);
    max_x = std::fmax(max_x, p.x);
    max_y = std::fmax(max_y, p.y);
  }
};

Box box_of(const Ring& ring) {
  Box box;
  for (const Point& p : ring) box.add(p);
  return box;
}

// Overlap with room to spare: boxes that only touch do not count.
bool boxes_overlap(const Box& t, const Box& u) {
  return u.min_y < t.max_y && t.min_x < u.max_x && u.min_x < t.max_x && t.min_y < u.max_y;
}

// Sutherland–Hodgman: keeps the part of `polygon` left of E0 -> E1.
Ring clip_by_edge(const Ring& polygon, Point e0, Point e1) {
  Ring kept;
  const Point edge = sub(e1, e0);
  const std::size_t m = polygon.size();
  for (std::size_t i = 0; i < m; ++i) {
    const Point k = polygon[i];
    const Point j = polygon[(i + 1) % m];
    const double side_k = cross(edge, sub(k, e0));
    const double side_j = cross(edge, sub(j, e0));
    if (side_k >= 0.0) kept.push_back(k);
    if ((side_k > 0.0 && side_j < 0.0) || (side_k < 0.0 && side_j > 0.0)) {
      const double t = side_k / (side_k - side_j);
      kept.push_back({k.x + t * (j.x - k.x), k.y + t * (j.y - k.y)});
    }
  }
  return kept;
}

double shared_triangle_area(const Triangle& t, const Triangle& u) {
  Ring polygon = {u.a, u.b, u.c};
  for (const auto& [e0, e1] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
    polygon = clip_by_edge(polygon, e0, e1);
    if (polygon.size() < 3) return 0.0;
  }
  return std::fabs(signed_area(polygon));
}

Box box_of(const Triangle& t) {
  Box box;
  for (const Point& p : {t.a, t.b, t.c}) box.add(p);
  return box;
}

// Length along which the two rings run side by side: near-parallel edges
// (within 12°) at most 0.4 m apart, counting stretches of 0.5 m or more.
double shared_boundary_length(const Ring& a, const Ring& b) {
  constexpr double kMinEdge = 1e-6;
  constexpr double kSinTwelveDegrees = 0.20791169081775931;
  constexpr double kMaxApart = 0.4;
  constexpr double kMinStretch = 0.5;

  const auto finite_edges = [](const Ring& ring) {
    Ring finite;
    for (const Point& p : ring) {
      if (std::isfinite(p.x) && std::isfinite(p.y)) finite.push_back(p);
    }
    std::vector<std::pair<Point, Point>> edges;
    if (finite.size() < 3) return edges;
    for (std::size_t i = 0; i < finite.size(); ++i)
      edges.emplace_back(finite[i], finite[(i + 1) % finite.size()]);
    return edges;
  };

  const auto edges_b = finite_edges(b);
  double shared = 0.0;
  for (const auto& [f, f_end] : finite_edges(a)) {
    const Point along_a = sub(f_end, f);
    const double g = plane::length(along_a);
    if (!(g > kMinEdge)) continue;
    const Point o{along_a.x / g, along_a.y / g};
    for (const auto& [s, h] : edges_b) {
      const Point along_b = sub(h, s);
      const double l = plane::length(along_b);
      if (!(l > kMinEdge)) continue;
      if (std::fabs(cross(o, {along_b.x / l, along_b.y / l})) > kSinTwelveDegrees) continue;
      if (std::fabs(cross(o, sub(s, f))) > kMaxApart) continue;
      const double ps = plane::dot(sub(s, f), o);
      const double ph = plane::dot(sub(h, f), o);
      const double w = std::fmin(std::fmax(ps, ph), g) - std::fmax(std::fmin(ps, ph), 0.0);
      if (w >= kMinStretch) shared += w;
    }
  }
  return shared;
}

}  // namespace

std::vector<Triangle> triangulate(const Ring& ring) {
  if (ring.size() < 3) return {};
  const double area = signed_area(ring);
  if (std::isnan(area) || std::fabs(area) <= kMinRingArea) return {};
  Ring q = ring;
  if (area < 0.0) std::reverse(q.begin(), q.end());
  std::vector<Triangle> triangles = clip_ears(std::move(q));
  std::erase_if(triangles,
                [](const Triangle& t) { return std::fabs(corner_cross(t.a, t.b, t.c)) <= kEarEpsilon; });
  return triangles;
}

double overlap_area(const Ring& a, const Ring& b) {
  const std::vector<Triangle> ta = triangulate(a);
  const std::vector<Triangle> tb = triangulate(b);
  if (ta.empty() || tb.empty()) return 0.0;
  std::vector<Box> boxes_b;
  boxes_b.reserve(tb.size());
  for (const Triangle& u : tb) boxes_b.push_back(box_of(u));
  double total = 0.0;
  for (const Triangle& t : ta) {
    const Box box_t = box_of(t);
    for (std::size_t k = 0; k < tb.size(); ++k) {
      if (boxes_overlap(box_t, boxes_b[k])) total += shared_triangle_area(t, tb[k]);
    }
  }
  return total;
}

OverlapResult room_overlap(const Ring& a, const Ring& b) {
  // Shared area below this is drawing noise; above it, up to this much per
  // metre of shared wall is two rooms drawn slightly into each other.
  constexpr double kMinArea = 0.05;
  constexpr double kExcusedPerMetre = 0.4;

  if (a.empty() || b.empty()) return {};
  if (!boxes_overlap(box_of(a), box_of(b))) return {};
  const double area = overlap_area(a, b);
  if (std::isnan(area) || area <= kMinArea) return {};
  const double shared = shared_boundary_length(a, b);
  if (shared == 0.0 || area / shared > kExcusedPerMetre) return {true, area};
  return {};
}

}  // namespace planfold
