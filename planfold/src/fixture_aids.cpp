/*
 * Turns requests to add, move, resize or turn furniture into edit operations, or into a reason for
 * refusal, without changing the room. Points given on the plan are first converted to the room's
 * own axes; geometry is done in metres and results are rounded back to whole millimetres. A
 * fixture's position is its centre, its width runs along its rotation and its depth a quarter turn
 * to the left of that. Placing, turning and resizing share this convention, so a change to it must
 * be made in all of them.
 */
#include "planfold/fixture_aids.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "planfold/fixture_catalogue.hpp"
#include "planfold/fixtures.hpp"
#include "planfold/in_range.hpp"
#include "planfold/nearest_wall.hpp"
#include "planfold/placement.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"
#include "planfold/spans.hpp"

namespace planfold {

namespace {

constexpr double kMinEdge = 1e-9;  // shorter edges have no direction
// A remainder shorter than this is not worth a unit of its own.
constexpr std::int64_t kSmallestRemainderMm = 50;
// The most whole units listed, one more than a run may hold, so that an
// absurd request is seen as too many without listing every unit.
constexpr std::int64_t kMostListedUnits = 201;
constexpr std::size_t kMostUnitsPerRun = 200;
// How near a wall a fixture's end must be for a resize to keep it there,
// and how much nearer than the other end.
constexpr double kAgainstWallM = 0.15;
constexpr double kNearerByM = 0.001;

// Indexed by the value of FixtureRefusal, so the sentences must stay in the enum's order and
// number.
constexpr std::array<std::string_view, 6> refusal_sentences{
    "That piece of furniture is not in this room any more",
    "That wall is not in this room any more",
    "The run is longer than the wall",
    "The run is too short for a unit",
    "That is too many units for one run — check the figures",
    "Sizes run from 20 mm to 10 m",
};

// The direction of `v` as a rotation in [0, 360).
double rotation_of(Point v) {
  return normalised_degrees(std::atan2(v.y, v.x) * plane::kRadToDeg);
}

Point metres(std::int64_t x_mm, std::int64_t y_mm) {
  return {static_cast<double>(x_mm) / 1000.0, static_cast<double>(y_mm) / 1000.0};
}

// The operation carries the whole box, so each edit starts from the stored values and overwrites
// only what it changes.
op::SetFixtureBox box_of(const Room& room, const Fixture& f) {
  return {room.id, f.fixture_id, f.x_mm, f.y_mm, f.width_mm, f.depth_mm, f.rotation_deg};
}

}  // namespace

std::string_view refusal_sentence(FixtureRefusal refusal) {
  return refusal_sentences[static_cast<std::size_t>(refusal)];
}

// Whole units come first and the remainder last: 2000 in units of 600 gives 600, 600, 600, 200. A
// remainder under 50 is dropped, so 1830 gives three units, and 40 gives an empty list, as do
// non-positive figures.
std::vector<std::int64_t> split_run(std::int64_t length_mm, std::int64_t unit_width_mm) {
  std::vector<std::int64_t> units;
  if (length_mm <= 0 || unit_width_mm <= 0) return units;
  // The cap bounds the allocation: 10000 in units of 20 would be 500 units but stops at 201, still
  // enough to be refused as too many.
  const std::int64_t whole = std::min(length_mm / unit_width_mm, kMostListedUnits);
  const std::int64_t remainder = length_mm % unit_width_mm;
  units.assign(static_cast<std::size_t>(whole), unit_width_mm);
  if (remainder >= kSmallestRemainderMm) units.push_back(remainder);
  return units;
}

// Gives the rotation that puts the fixture's back to the nearest wall. The wall direction is taken
// so that `p` lies to its left, which is where the depth axis points. For a wall from (0,0) to
// (4,0), a point at (1,1) gives 0 degrees and one at (1,-1) gives 180. Without a nearest wall the
// result is 0.
double facing_rotation(const Room& room, Point p) {
  const std::optional<SegmentCandidate> nearest = nearest_wall_segment(room, p);
  if (!nearest) return 0.0;
  const Point a = nearest->segment.start;
  const Point d = plane::sub(nearest->segment.end, a);
  const double len = plane::length(d);
  const Point u{d.x / len, d.y / len};
  const double c = u.x * (p.y - a.y) - u.y * (p.x - a.x);  // positive left of the wall as walked
  // A point on the wall line has no side, so the outline's winding decides instead: a positive
  // sign means the room lies to the left.
  const bool left = std::fabs(c) > kMinEdge ? c > 0.0 : orientation_sign(room_vertices_oriented(room)) > 0.0;
  return rotation_of(left ? u : Point{-u.x, -u.y});
}

op::AddFixture add_fixture_op(const Room& room, std::string fixture_id, std::string kind, double x,
                              double y) {
  const Point p = plan_to_room(room, {x, y});
  // Must be read before `kind` is moved into the fixture below.
  const FixtureFootprint size = default_footprint(kind);
  Fixture fixture;
  fixture.fixture_id = std::move(fixture_id);
  fixture.kind = std::move(kind);
  fixture.x_mm = whole_mm(p.x);
  fixture.y_mm = whole_mm(p.y);
  fixture.width_mm = size.width_mm;
  fixture.depth_mm = size.depth_mm;
  fixture.rotation_deg = facing_rotation(room, p);
  return {room.id, std::move(fixture)};
}

// Lays units side by side along one wall, backs against it. Refusals are tested in a fixed order,
// wall, unit size, length, then number of units, and the first that applies is returned.
std::expected<std::vector<Fixture>, FixtureRefusal> fixture_run_preview(const Room& room,
                                                                        const RunRequest& run) {
  using enum FixtureRefusal;
  if (run.wall_idx >= room.walls.size()) return std::unexpected(WallMissing);
  const Ring ring = room_vertices_oriented(room);
  const std::size_t m = ring.size();
  // The outline is checked separately from the walls, as it can have fewer corners than the room
  // has walls.
  if (m < 2 || run.wall_idx >= m) return std::unexpected(WallMissing);
  const Point edge_start = ring[run.wall_idx];
  const Point edge_end = ring[(run.wall_idx + 1) % m];
  const Point d = plane::sub(edge_end, edge_start);
  const double len = plane::length(d);
  // Written as a negation so that a NaN length is refused too.
  if (!(len >= kMinEdge)) return std::unexpected(WallMissing);
  if (!in_range(run.unit_width_mm, fixture_min_side_mm, fixture_max_side_mm))
    return std::unexpected(SizeOutOfRange);
  // Compared with the wall's recorded length, not the drawn edge. It also bounds the sum of the
  // units, on which before_mm relies.
  if (room.walls[run.wall_idx].length_mm < run.length_mm) return std::unexpected(RunTooLong);
  const std::vector<std::int64_t> units = split_run(run.length_mm, run.unit_width_mm);
  if (units.empty()) return std::unexpected(RunTooShort);
  if (units.size() > kMostUnitsPerRun) return std::unexpected(TooManyUnits);

  const Point t{d.x / len, d.y / len};
  const bool ccw = orientation_sign(ring) > 0.0;
  // Walking a counter-clockwise outline keeps the room on the left, a clockwise one on the right.
  const Point inward = ccw ? Point{-t.y, t.x} : Point{t.y, -t.x};
  // Chosen so that the fixture's depth axis equals `inward`, in agreement with facing_rotation.
  const double rotation = rotation_of(ccw ? t : Point{-t.x, -t.y});
  // Starting from the far end reverses only the direction of laying; rotation and inward side stay
  // as they are.
  const Point start = run.from_end ? edge_end : edge_start;
  const Point along = run.from_end ? Point{-t.x, -t.y} : t;
  const std::int64_t depth_mm = default_footprint(run.kind).depth_mm;
  const double depth = static_cast<double>(depth_mm) / 1000.0;

  std::vector<Fixture> fixtures;
  fixtures.reserve(units.size());
  std::int64_t before_mm = 0;  // at most the wall's length: no overflow
  for (std::size_t i = 0; i < units.size(); ++i) {
    const double o = static_cast<double>(before_mm) / 1000.0;
    const double w = static_cast<double>(units[i]) / 1000.0;
    Fixture f;
    // Numbered from 1 in laying order, so with from_end the first unit is the one at the wall's
    // end.
    f.fixture_id = run.id_prefix + "-" + std::to_string(i + 1);
    f.kind = run.kind;
    // The centre lies half a unit past the units before it and half the depth into the room. For
    // units of 600, 600 and 200 the centres are 300, 900 and 1300 along the wall.
    f.x_mm = whole_mm(start.x + along.x * (o + w / 2.0) + inward.x * depth / 2.0);
    f.y_mm = whole_mm(start.y + along.y * (o + w / 2.0) + inward.y * depth / 2.0);
    f.width_mm = units[i];
    f.depth_mm = depth_mm;
    f.rotation_deg = rotation;
    fixtures.push_back(std::move(f));
    before_mm += units[i];
  }
  return fixtures;
}

std::expected<op::AddFixtureRun, FixtureRefusal> add_fixture_run_op(const Room& room, const RunRequest& run) {
  // Uses the preview itself, so what gets added is exactly what was shown.
  std::expected<std::vector<Fixture>, FixtureRefusal> fixtures = fixture_run_preview(room, run);
  if (!fixtures) return std::unexpected(fixtures.error());
  return op::AddFixtureRun{room.id, std::move(*fixtures)};
}

std::expected<op::SetFixtureBox, FixtureRefusal> move_fixture_op(const Room& room,
                                                                 std::string_view fixture_id,
                                                                 const DragPoints& drag) {
  const Fixture* f = find_fixture(room, fixture_id);
  if (!f) return std::unexpected(FixtureRefusal::FixtureMissing);
  const Point from = plan_to_room(room, {drag.from_x, drag.from_y});
  const Point to = plan_to_room(room, {drag.to_x, drag.to_y});
  const Point c = metres(f->x_mm, f->y_mm);
  op::SetFixtureBox box = box_of(room, *f);
  // Only the difference between the drag points is applied, so a fixture grabbed off its centre
  // does not jump to the pointer.
  box.x_mm = whole_mm(c.x + (to.x - from.x));
  box.y_mm = whole_mm(c.y + (to.y - from.y));
  return box;
}

std::expected<op::SetFixtureBox, FixtureRefusal> resize_fixture_op(const Room& room,
                                                                   std::string_view fixture_id,
                                                                   FixtureAxis axis, std::int64_t size_mm) {
  const Fixture* f = find_fixture(room, fixture_id);
  if (!f) return std::unexpected(FixtureRefusal::FixtureMissing);
  if (!in_range(size_mm, fixture_min_side_mm, fixture_max_side_mm))
    return std::unexpected(FixtureRefusal::SizeOutOfRange);

  const double r = f->rotation_deg * plane::kDegToRad;
  const bool width = axis == FixtureAxis::width;
  // The unit vector along the side being resized, pointing at the end measured as m1; m2 is the
  // opposite end.
  const Point a = width ? Point{std::cos(r), std::sin(r)} : Point{-std::sin(r), std::cos(r)};
  const std::int64_t old_mm = width ? f->width_mm : f->depth_mm;
  const Point c = metres(f->x_mm, f->y_mm);
  const double h = static_cast<double>(old_mm) / 2000.0;
  const std::optional<SegmentCandidate> m1 = nearest_wall_segment(room, {c.x + h * a.x, c.y + h * a.y});
  const std::optional<SegmentCandidate> m2 = nearest_wall_segment(room, {c.x - h * a.x, c.y - h * a.y});

  op::SetFixtureBox box = box_of(room, *f);
  (width ? box.width_mm : box.depth_mm) = size_mm;
  // If neither end is near a wall, or both are equally near, the centre stays and the fixture
  // grows or shrinks both ways.
  if (m1 && m2 && std::fabs(m1->distance - m2->distance) >= kNearerByM &&
      std::fmin(m1->distance, m2->distance) <= kAgainstWallM) {
    // The end nearer a wall stays put; the sizes differ in doubles so that
    // no stored size can overflow.
    const double change = static_cast<double>(old_mm) - static_cast<double>(size_mm);
    // Growing from 600 to 800 with m1 nearer gives a change of -200, so the centre moves 0.1 m
    // away from that end. The new half of 0.4 m then reaches the old 0.3 m mark.
    const double sign = m1->distance < m2->distance ? 1.0 : -1.0;
    box.x_mm = whole_mm(c.x + sign * (a.x * change / 2000.0));
    box.y_mm = whole_mm(c.y + sign * (a.y * change / 2000.0));
  }
  return box;
}

std::expected<op::SetFixtureBox, FixtureRefusal> turn_fixture_op(const Room& room,
                                                                 std::string_view fixture_id, bool across) {
  const Fixture* f = find_fixture(room, fixture_id);
  if (!f) return std::unexpected(FixtureRefusal::FixtureMissing);
  constexpr double kQuarterTurnDeg = 90.0;
  op::SetFixtureBox box = box_of(room, *f);
  // Worked out from the centre and the walls, not from the current rotation, so asking twice gives
  // the same result.
  const double facing = facing_rotation(room, metres(f->x_mm, f->y_mm));
  box.rotation_deg = normalised_degrees(across ? facing + kQuarterTurnDeg : facing);
  return box;
}

// Returns the wall nearest the middle of the fixture's back edge, or none when the room has no
// usable wall.
std::optional<Index> fixture_against_wall(const Room& room, const Fixture& fixture) {
  if (room.walls.empty()) return std::nullopt;
  const Ring ring = room_vertices_oriented(room);
  const std::size_t m = ring.size();
  if (m < 2) return std::nullopt;
  const double r = fixture.rotation_deg * plane::kDegToRad;
  const double depth = static_cast<double>(std::max<std::int64_t>(fixture.depth_mm, 0)) / 1000.0;
  const Point c = metres(fixture.x_mm, fixture.y_mm);
  // Half the depth back from the centre, against the depth axis: a centre at (1.0, 0.3) with depth
  // 600 and rotation 0 gives (1.0, 0.0). A negative depth counts as zero, leaving the centre.
  const Point back{c.x - (depth / 2.0) * -std::sin(r), c.y - (depth / 2.0) * std::cos(r)};
  const std::size_t walls = room.walls.size();
  for (std::size_t i = 0; i < walls && i < m; ++i) {
    const Point a = ring[i];
    const Point b = ring[(i + 1) % m];
    // The first edge long enough to measure becomes the starting best, and nearest_edge carries on
    // from the one after it.
    if (plane::distance(b, a) > kMinEdge)
      return nearest_edge(ring, back, i + 1, walls, i, point_segment_distance(back, a, b));
  }
  return std::nullopt;
}

}  // namespace planfold
