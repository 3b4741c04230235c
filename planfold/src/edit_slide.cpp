// Sliding a wall square to itself: its two neighbours stretch or shrink to
// meet it in its new place, and the ring is closed again.
#include <cmath>
#include <limits>

#include "planfold/edit.hpp"
#include "planfold/edit_walls.hpp"
#include "planfold/placement.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"

namespace planfold {

using plane::cross;
using plane::dot;
using plane::sub;

namespace {

constexpr double kMinEdge = 1e-9;   // shorter walls have no direction
constexpr double kParallel = 1e-6;  // |cross| of unit directions below this: parallel
constexpr double kNoShift = 1e-9;   // the origin moved less than this: keep the placement

// A sum can overflow only when both terms have the same sign, so the sign of b alone tells which
// limit was passed.
std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  return sum;
}

}  // namespace

// Measures the drag along the wall's outward normal, in metres: positive is outward, and movement
// along the wall counts for nothing. For an orientation sign of +1 and a wall heading along +x, a
// drag of 0.5 towards -y gives 0.5.
std::optional<double> slide_distance(const Room& room, std::size_t k, Point from, Point to) {
  const Ring p = room_plan_vertices(room);
  const std::size_t n = room.walls.size();
  if (k >= n || p.size() != n || n < 2) return std::nullopt;
  const Point edge = sub(p[(k + 1) % n], p[k]);
  const double len = plane::length(edge);
  // Written as a negated comparison so that a NaN length is refused as well, before the division
  // below.
  if (!(len >= kMinEdge)) return std::nullopt;
  const Point u{edge.x / len, edge.y / len};
  const double s = orientation_sign(p);  // +1 for two walls
  return s * ((to.x - from.x) * u.y - (to.y - from.y) * u.x);
}

// Moves wall k by x metres, outward when positive, keeping all the turns. Only the wall and its
// two neighbours change length; with at least three walls these are three different entries, so
// none is adjusted twice.
std::expected<SlidePreview, EditRefusal> slide_wall_preview(const Room& room, std::size_t k, double x) {
  if (!room.closed) return std::unexpected(EditRefusal::RingOpen);
  const std::size_t n = room.walls.size();
  if (k >= n || n < 3) return std::unexpected(EditRefusal::NoSuchWall);
  const Ring ring = room_vertices_oriented(room);
  if (ring.size() != n) return std::unexpected(EditRefusal::NoSuchWall);

  const std::vector<Point> d = edit::wall_directions(room.walls);
  const std::size_t p = (k + n - 1) % n;  // the wall before
  const std::size_t q = (k + 1) % n;      // the wall after
  // The size of each cross product equals that of the divisor used for t_p or t_q below, so this
  // test keeps a nearly parallel neighbour from giving a huge or infinite travel.
  if (std::fabs(cross(d[p], d[k])) < kParallel || std::fabs(cross(d[k], d[q])) < kParallel) {
    return std::unexpected(EditRefusal::ParallelNeighbour);
  }
  const Point e = sub(ring[(k + 1) % n], ring[k]);
  if (!(plane::length(e) >= kMinEdge)) return std::unexpected(EditRefusal::NoSuchWall);

  // The outward normal, whichever way the ring was walked.
  const double sigma = orientation_sign(ring) * dot(e, d[k]) < 0.0 ? 1.0 : -1.0;
  const Point normal{sigma * -d[k].y, sigma * d[k].x};
  // How far the wall's two ends travel along the neighbouring walls.
  const double t_p = x / dot(normal, d[p]);
  // A neighbour square to the wall travels x; one at 30° to it has a dot product of 0.5 in size
  // and travels 2x. The sign tells whether the end moves with or against that neighbour's heading.
  const double t_q = x / dot(normal, d[q]);

  std::vector<std::int64_t> lengths = edit::wall_lengths(room.walls);
  const auto change = [&](std::size_t i, double delta_m) {
    lengths[i] = saturating_add(lengths[i], whole_mm(delta_m));
    return edit::wall_length_fits(lengths[i]);
  };
  // The wall before ends later by t_p, so it grows; the wall after starts later by t_q, so it
  // shrinks. The moved wall gains the difference along its own heading. In a 4000 by 3000
  // rectangle, sliding a 3000 wall out by 0.5 turns both 4000 walls into 4500 and leaves the 3000
  // as it is.
  if (!change(p, t_p) || !change(k, t_q * dot(d[q], d[k]) - t_p * dot(d[p], d[k])) || !change(q, -t_q)) {
    return std::unexpected(EditRefusal::LengthOutOfRange);
  }

  // Closed by the room's own method, since lengths rounded to whole millimetres need not meet
  // exactly.
  std::expected<Ring, EditRefusal> closed = ring_for_lengths(room.walls, lengths, room.closed->method);
  if (!closed) return std::unexpected(closed.error());

  // The walk is rebuilt from the origin, which is the first wall's start. When the slide moves
  // that corner, the offset has to be added back or the whole room would appear to jump; for other
  // walls it stays zero.
  Point shift{0.0, 0.0};
  if (k == 0) {
    shift = {t_p * d[p].x, t_p * d[p].y};  // the moved wall starts at the origin
  } else if (q == 0) {
    shift = {t_q * d[q].x, t_q * d[q].y};  // the moved wall ends there
  }
  for (Point& point : *closed) point = room_to_plan(room, {point.x + shift.x, point.y + shift.y});
  return SlidePreview{std::move(lengths), std::move(*closed), shift};
}

std::expected<std::vector<Op>, EditRefusal> slide_wall(const Room& room, std::size_t k, double x) {
  std::expected<SlidePreview, EditRefusal> slid = slide_wall_preview(room, k, x);
  if (!slid) return std::unexpected(slid.error());

  std::vector<Op> ops;
  for (std::size_t i = 0; i < room.walls.size(); ++i) {
    // Compared after rounding, so a slide too small to alter any length by a millimetre ends as
    // NothingToDo.
    if (slid->lengths_mm[i] != room.walls[i].length_mm) {
      ops.push_back(op::SetWallLength{.room_id = room.id,
                                      .wall_idx = i,
                                      .length_mm = slid->lengths_mm[i],
                                      .source = std::nullopt,
                                      .reading = std::nullopt});
    }
  }
  if (ops.empty()) return std::unexpected(EditRefusal::NothingToDo);
  // Must follow the length changes, which reopen the ring. The preview has already refused an open
  // room, so the method is there to read.
  ops.push_back(op::CloseRing{.room_id = room.id, .method = room.closed->method});

  const Point shift = slid->shift;
  // The shift is in the room's frame, so it is rotated before being added to the placement. With a
  // rotation of 90°, a shift of (0.5, 0) adds 0.5 to ty and nothing to tx.
  if (room.placement && (std::fabs(shift.x) > kNoShift || std::fabs(shift.y) > kNoShift)) {
    const Placement& place = *room.placement;
    const double theta = place.rotation_deg * plane::kDegToRad;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    ops.push_back(op::PlaceRoom{.room_id = room.id,
                                .rotation_deg = place.rotation_deg,
                                .tx_mm = whole_mm(place.tx_m + shift.x * c - shift.y * s),
                                .ty_mm = whole_mm(place.ty_m + shift.y * c + shift.x * s)});
  }
  return ops;
}

}  // namespace planfold
