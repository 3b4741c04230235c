/*
 * Finds what lies nearest a touched point by measuring distances in the room's own frame: the plan
 * point is converted once per room and compared with the oriented ring, the element spans and the
 * fixture boxes. The searches share one pattern, a best distance that starts at the reach and
 * shrinks with each closer candidate. The storey-wide search reuses the wall search room by room,
 * and a wall hit can then be turned into an opening position, which is worked out in plan metres
 * instead.
 */
#include "planfold/hit.hpp"

#include <cmath>
#include <vector>

#include "planfold/placement.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"
#include "planfold/spans.hpp"

namespace planfold {

namespace {

using plane::sub;

constexpr double kMinEdge = 1e-9;  // shorter edges cannot be touched

// Projects the point onto each edge as a fraction `t` of its length, held to 0..1 so that a point
// beyond a corner is measured to that corner. Walls without a matching ring vertex are ignored,
// and on equal distances the lower wall index wins.
std::optional<HitTestWall> nearest_wall(const Room& room, const Ring& ring, Point k, double within_m) {
  const std::size_t m = ring.size();
  std::optional<HitTestWall> hit;
  if (room.walls.empty() || m < 2) return hit;
  double best = within_m;
  for (Index i = 0; i < room.walls.size() && i < m; ++i) {
    const Point a = ring[i];
    const Point edge = sub(ring[(i + 1) % m], a);
    // Also keeps the division by the squared length below away from zero.
    if (plane::length(edge) < kMinEdge) continue;
    double t = plane::dot(sub(k, a), edge) / plane::length_sq(edge);
    if (t < 0.0) {
      t = 0.0;
    } else if (t > 1.0) {
      t = 1.0;
    }
    const double d = plane::distance(k, {a.x + t * edge.x, a.y + t * edge.y});
    if (d < best) {
      best = d;
      const std::int64_t length_mm = room.walls[i].length_mm;
      // The fraction is applied to the stated length, not the drawn one: a quarter of the way
      // along a wall stated as 4000 mm is 1000 mm, even if the ring draws it slightly shorter.
      hit = HitTestWall{i, saturating_round(static_cast<double>(length_mm) * t), length_mm, whole_mm(d)};
    }
  }
  return hit;
}

// The element of `list` whose span lies nearest `k`, strictly within reach.
template <class Element, class Offset>
std::optional<ElementHit> nearest_element(const std::vector<Element>& list, Offset offset_of,
                                          const Ring& ring, Point k, double within_m) {
  std::optional<ElementHit> hit;
  if (ring.size() < 2) return hit;
  double best = within_m;
  for (Index idx = 0; idx < list.size(); ++idx) {
    const Element& element = list[idx];
    // Absent for a wall past the ring or with no length.
    const std::optional<Span> span =
        opening_span_points(ring, element.wall_idx, offset_of(element), element.width_mm);
    if (!span) continue;
    const double d = point_segment_distance(k, span->start, span->end);
    if (d < best) {
      best = d;
      hit = ElementHit{idx, element.id, element.wall_idx, whole_mm(d)};
    }
  }
  return hit;
}

// Turns the point back by the fixture's rotation, so the box can be tested along its own axes.
// Dividing by 2000 halves the size and converts millimetres to metres, so a 600 mm width reaches
// 0.3 m each side; the edge itself counts as inside.
bool in_box(const Fixture& fixture, Point local) {
  const double half_width = static_cast<double>(fixture.width_mm) / 2000.0;
  const double half_depth = static_cast<double>(fixture.depth_mm) / 2000.0;
  const double theta = fixture.rotation_deg * plane::kDegToRad;
  const double c = std::cos(theta);
  const double s = std::sin(theta);
  return std::fabs(local.x * c + local.y * s) <= half_width &&
         std::fabs(local.y * c - local.x * s) <= half_depth;
}

std::optional<FixtureHit> fixture_under(const Room& room, Point k) {
  const Fixture* best = nullptr;
  double best_distance = 0.0;
  for (const Fixture& fixture : room.fixtures) {
    const Point centre{static_cast<double>(fixture.x_mm) / 1000.0,
                       static_cast<double>(fixture.y_mm) / 1000.0};
    const Point local = sub(k, centre);
    if (!in_box(fixture, local)) continue;
    const double d = plane::length(local);
    // The first box that holds the point is taken whatever its distance. Later ones must be
    // strictly nearer by centre, so of two fixtures with the same centre the earlier stays.
    if (!best || plane::total_order_key(d) < plane::total_order_key(best_distance)) {
      best = &fixture;
      best_distance = d;
    }
  }
  if (!best) return std::nullopt;
  return FixtureHit{best->fixture_id};
}

}  // namespace

HitTest hit_test(const Room& room, double x_m, double y_m, double within_m) {
  // The ring and the point must be in the same frame, which is why the point is converted before
  // any search. The fixture search takes no reach, as it asks for containment.
  const Ring ring = room_vertices_oriented(room);
  const Point k = plan_to_room(room, {x_m, y_m});
  return {
      nearest_wall(room, ring, k, within_m),
      nearest_element(
          room.openings, [](const Opening& o) { return o.offset_mm; }, ring, k, within_m),
      nearest_element(
          room.emitters, [](const Emitter& e) { return std::optional<std::int64_t>(e.offset_mm); }, ring, k,
          within_m),
      fixture_under(room, k),
  };
}

std::optional<WallHit> hit_wall(const SurveyModel& model, double x_m, double y_m, double within_m,
                                std::int32_t storey) {
  std::optional<WallHit> result;
  double best = within_m;
  for (const Room& room : model.rooms) {
    if (room.storey != storey) continue;
    const Point k = plan_to_room(room, {x_m, y_m});
    // Passing the current best as the reach lets the wall search discard farther walls itself.
    const std::optional<HitTestWall> hit = nearest_wall(room, room_vertices_oriented(room), k, best);
    // The reach shrinks to the hit's rounded distance, so a later room must
    // be a whole millimetre nearer to take over.
    if (hit && best > static_cast<double>(hit->off_mm) / 1000.0) {
      result = WallHit{room.id, hit->wall_idx, hit->along_mm, hit->wall_length_mm, hit->off_mm};
      best = static_cast<double>(hit->off_mm) / 1000.0;
    }
  }
  return result;
}

std::optional<PlaceHit> place_hit(const Room& room, const HitTestWall& wall, std::int64_t width_mm) {
  const std::int64_t offset_mm = clamp_span_offset(wall.wall_length_mm, wall.along_mm, width_mm);
  // Uses the plan vertices rather than the room-frame ring of the hit tests, because the returned
  // end points are drawn on the plan. The wall index must mean the same wall in both.
  const std::optional<Span> span =
      opening_span_points(room_plan_vertices(room), wall.wall_idx, offset_mm, width_mm);
  if (!span) return std::nullopt;
  return PlaceHit{wall.wall_idx, offset_mm, span->start, span->end};
}

}  // namespace planfold
