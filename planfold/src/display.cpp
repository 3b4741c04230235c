/*
 * Turns the rooms of a survey into the points, labels and spans that the editor draws.
 * build_room_display works out the plan outline first, then wraps it in an Outline that the wall,
 * opening, emitter and feature builders share. Wall i is matched to outline edge i, and openings,
 * emitters and features without a usable edge are skipped. Spans in millimetres are measured on
 * the wall's stated length, while drawn points come from the outline in metres. Fixtures take a
 * separate path, from room coordinates through the room's placement.
 */
#include "planfold/display.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <fmt/format.h>

#include "planfold/fixture_aids.hpp"
#include "planfold/fixture_catalogue.hpp"
#include "planfold/placement.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"
#include "planfold/spans.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

constexpr double kMinEdge = 1e-9;  // shorter edges have no direction

// The room's outline with what every item is measured against: its edge
// count (an open ring has no edge back to its start) and its winding.
class Outline {
 public:
  // Four points give four edges in a closed room and three in an open one. The test for an empty
  // ring keeps size() - 1 from wrapping round to a huge count.
  Outline(const Room& room, const Ring& points)
      : points_(points),
        edges_(room.closed ? points.size() : (points.empty() ? 0 : points.size() - 1)),
        sign_(orientation_sign(points)) {}

  const Ring& points() const { return points_; }
  std::size_t edges() const { return edges_; }
  Point start(std::size_t i) const { return points_[i]; }
  // The modulo leads the last edge of a closed ring back to point 0. With no points it would
  // divide by zero, so the ring must not be empty here.
  Point end(std::size_t i) const { return points_[(i + 1) % points_.size()]; }

  // Whether edge i exists and is long enough to carry an element.
  bool carries(Index i) const {
    // The order of the tests matters: the index and size are checked before end and start look up
    // any points.
    return i < edges_ && points_.size() >= 2 && plane::distance(end(i), start(i)) >= kMinEdge;
  }

  // Square to edge i, pointing out of the room whichever way it was walked.
  Direction outward(std::size_t i) const {
    if (i >= edges_ || points_.size() < 2) return {};
    const Point d = plane::sub(end(i), start(i));
    const double len = plane::length(d);
    if (len < kMinEdge) return {};
    // With sign_ at 1, an edge running along +x gives (0, -1); with sign_ at -1 the same edge
    // gives (0, 1). Dividing by len makes it a unit vector, which is why very short edges returned
    // early.
    return {sign_ * d.y / len, sign_ * -d.x / len};
  }

 private:
  // Held by reference, so the ring must outlive this object and keep its points while it is in
  // use.
  const Ring& points_;
  std::size_t edges_;
  double sign_;
};

// "3.45 m": three decimals, then trailing zeros and point dropped. A whole
// number of millimetres has at most three decimals, so the text is exact.
std::string metres_label(std::int64_t mm) {
  // 3450 goes from "3.450" to "3.45", and 3000 from "3.000" through "3." to "3". The point stops
  // the stripping, so 10000 keeps the zero of its "10".
  std::string text = fmt::format("{:.3f}", static_cast<double>(mm) / 1000.0);
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  text += " m";
  return text;
}

// Only the wall's existence is checked here, not its edge: a wall whose edge is too short still
// gets a span, with (0, 0) as its outward direction. on_wall adds the edge check for drawn
// elements.
std::optional<WallSpan> span_on(const Room& room, const Outline& outline, Index k,
                                std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  if (k >= room.walls.size()) return std::nullopt;
  // Walls are never negative in a model built by the operations.
  const std::int64_t length = std::max<std::int64_t>(room.walls[k].length_mm, 0);
  // The width is clamped before the offset, so free is never negative and is a valid upper bound
  // below. On a 3000 mm wall, a 900 mm element leaves 2100 free: centred it has 1050 on each side,
  // and an offset of 2500 is pulled back to 2100.
  const std::int64_t width = std::clamp<std::int64_t>(width_mm, 0, length);
  const std::int64_t free = length - width;
  WallSpan span;
  // When free is odd, the spare millimetre falls after the element: 2101 splits into 1050 and
  // 1051.
  span.before_mm = offset_mm ? std::clamp<std::int64_t>(*offset_mm, 0, free) : free / 2;
  span.after_mm = free - span.before_mm;
  span.width_mm = width;
  span.centre_mm = span.before_mm + width / 2;  // (width + 2 before) / 2 without overflow
  span.outward = outline.outward(k);
  return span;
}

// An opening or emitter drawn on its wall: its ends on the edge and its span.
struct OnWall {
  Span points;
  WallSpan span;
};

// Gives a result only if the edge, the drawn ends and the span all exist, so callers may use the
// wall index on both the outline and room.walls afterwards.
std::optional<OnWall> on_wall(const Room& room, const Outline& outline, Index k,
                              std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  if (!outline.carries(k)) return std::nullopt;
  const std::optional<Span> points = opening_span_points(outline.points(), k, offset_mm, width_mm);
  const std::optional<WallSpan> span = span_on(room, outline, k, offset_mm, width_mm);
  if (!points || !span) return std::nullopt;
  return OnWall{*points, *span};
}

std::optional<Misclose> misclose_of(const Room& room) {
  constexpr double kSmallestRatio = 1e-9;     // below this there is no "one in N"
  constexpr double kSquareUpMostRatio = 0.2;  // beyond one in five the walls are wrong, not the corners
  constexpr double kSquareUpLeastGap = 0.01;  // a centimetre is left as it is
  const std::vector<Leg> legs = wall_legs(room);
  // Fewer than three legs cannot enclose anything, so there is no misclose to report.
  if (legs.size() < 3) return std::nullopt;
  const Misclosure m = traverse_misclosure(legs);
  Misclose out;
  out.gap_mm = whole_mm(m.gap);
  // A ratio of 0.004 gives 250, for "one in 250". A missing or tiny ratio leaves the denominator
  // empty, which also avoids dividing by zero.
  if (m.ratio && *m.ratio > kSmallestRatio) out.ratio_denominator = saturating_round(1.0 / *m.ratio);
  out.within_tolerance = m.within_tolerance;
  // Offered only while the ring is open. A ratio of exactly 0.2 still qualifies, but a gap of
  // exactly 0.01 m does not.
  out.can_square_up = !room.closed && m.ratio && *m.ratio <= kSquareUpMostRatio && m.gap > kSquareUpLeastGap;
  out.band = m.band;
  out.remedy_is_turns = m.band != MiscloseBand::green;
  const std::optional<std::vector<double>> corrections = bowditch_leg_corrections(legs);
  if (corrections && !corrections->empty()) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < corrections->size(); ++i) {
      // Sizes are compared without sign and a tie goes to the later leg: corrections of 3, -5 and
      // 5 pick index 2. The signed value is what gets reported, and the leg's index is stored as
      // the wall's, so legs must be in wall order.
      if (std::fabs((*corrections)[i]) >= std::fabs((*corrections)[largest])) largest = i;
    }
    out.largest_leg_correction_mm = whole_mm((*corrections)[largest]);
    out.largest_leg_correction_wall = largest;
  }
  return out;
}

std::vector<WallLabel> wall_labels(const Room& room, const Outline& outline) {
  std::vector<WallLabel> labels;
  // The smaller count keeps both the edge and the wall lookups in range if the two differ.
  const std::size_t count = std::min(outline.edges(), room.walls.size());
  labels.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const Point a = outline.start(i);
    const Point b = outline.end(i);
    const std::int64_t mm = room.walls[i].length_mm;
    // Edges too short to carry an element are still labelled, but with no outward direction.
    labels.push_back({{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}, outline.outward(i), metres_label(mm), mm});
  }
  return labels;
}

std::vector<OpeningTick> opening_ticks(const Room& room, const Outline& outline) {
  std::vector<OpeningTick> ticks;
  for (std::size_t j = 0; j < room.openings.size(); ++j) {
    const Opening& o = room.openings[j];
    const std::optional<OnWall> placed = on_wall(room, outline, o.wall_idx, o.offset_mm, o.width_mm);
    // Skipped openings leave gaps in idx, because j remains the position in room.openings and not
    // in the ticks.
    if (!placed) continue;
    std::optional<std::string> style;
    // A style belonging to another kind is dropped, but the opening itself is still drawn.
    if (o.style && opening_kind_for_style(*o.style) == o.kind) style = o.style;
    ticks.push_back({j, o.id, o.wall_idx, o.kind, std::move(style), placed->points.start, placed->points.end,
                     placed->span});
  }
  return ticks;
}

std::vector<EmitterBlock> emitter_blocks(const Room& room, const Outline& outline) {
  std::vector<EmitterBlock> blocks;
  for (std::size_t j = 0; j < room.emitters.size(); ++j) {
    const Emitter& e = room.emitters[j];
    const std::optional<OnWall> placed = on_wall(room, outline, e.wall_idx, e.offset_mm, e.width_mm);
    if (!placed) continue;
    blocks.push_back({j, e.id, e.wall_idx, placed->points.start, placed->points.end, e.kind, placed->span});
  }
  return blocks;
}

std::vector<FeatureLine> feature_lines(const Room& room, const Outline& outline) {
  std::vector<FeatureLine> lines;
  for (std::size_t j = 0; j < room.features.size(); ++j) {
    const WallFeature& f = room.features[j];
    // Unlike openings and emitters, a feature needs no WallSpan, so the edge is checked here
    // directly.
    if (!outline.carries(f.wall_idx)) continue;
    // A positive depth is the feature's face inside the room; a recess lies outside.
    const std::optional<Span> face = offset_span_points(outline.points(), f.wall_idx, f.offset_mm, f.width_mm,
                                                        static_cast<double>(f.depth_mm) / 1000.0);
    if (!face) continue;
    lines.push_back({j, f.id, f.wall_idx, f.kind, face->start, face->end, f.depth_mm});
  }
  return lines;
}

std::vector<WallDim> wall_dims(const Room& room, const Outline& outline) {
  // start and end are millimetres along the stated length, while points holds the same ends on the
  // plan.
  struct Placed {
    Index wall_idx;
    std::int64_t start;
    std::int64_t end;
    Span points;
    Index opening_idx;
  };
  // Gathered once and grouped by wall: the chain of each wall in order of
  // position, openings at the same place in list order.
  std::vector<Placed> placed;
  for (std::size_t j = 0; j < room.openings.size(); ++j) {
    const Opening& o = room.openings[j];
    const std::optional<OnWall> on = on_wall(room, outline, o.wall_idx, o.offset_mm, o.width_mm);
    if (!on) continue;
    placed.push_back({o.wall_idx, on->span.before_mm, on->span.before_mm + on->span.width_mm, on->points, j});
  }
  std::ranges::stable_sort(placed, [](const Placed& a, const Placed& b) {
    return std::tie(a.wall_idx, a.start, a.end) < std::tie(b.wall_idx, b.start, b.end);
  });

  std::vector<WallDim> dims;
  // Each pass takes one wall's run of openings, which works only because the sort put them side by
  // side. Walls without a placed opening get no chain.
  for (std::size_t first = 0; first < placed.size();) {
    const Index k = placed[first].wall_idx;
    // k is a valid wall index, since on_wall gives nothing for a wall the room lacks.
    const std::int64_t length = room.walls[k].length_mm;
    WallDim dim{k, outline.outward(k), {{outline.start(k), 0}}, {}};
    std::size_t next = first;
    for (; next < placed.size() && placed[next].wall_idx == k; ++next) {
      const Placed& p = placed[next];
      const Opening& o = room.openings[p.opening_idx];
      // Each opening adds the bare stretch before it, then itself. On a 4000 mm wall with openings
      // at 500 to 1400 and 2000 to 2900, the spans are 500, 900, 600, 900 and 1100. If the second
      // began at 1200, the bare stretch would be -200, and the spans would still add up to the
      // wall's length.
      dim.spans.push_back({p.start - dim.stops.back().mm, std::nullopt, std::nullopt});
      dim.stops.push_back({p.points.start, p.start});
      dim.spans.push_back({p.end - p.start, p.opening_idx, o.id});
      dim.stops.push_back({p.points.end, p.end});
    }
    dim.spans.push_back({length - dim.stops.back().mm, std::nullopt, std::nullopt});
    dim.stops.push_back({outline.end(k), length});
    dims.push_back(std::move(dim));
    first = next;
  }
  return dims;
}

std::vector<FixtureDisplay> fixture_items(const Room& room) {
  std::vector<FixtureDisplay> items;
  items.reserve(room.fixtures.size());
  for (const Fixture& f : room.fixtures) items.push_back(fixture_display(room, f));
  // Sorting follows the conversion because the elevation may come from the kind's default.
  // Fixtures at equal heights keep the room's order.
  std::ranges::stable_sort(items, {}, &FixtureDisplay::elevation_mm);
  return items;
}

}  // namespace

DisplayModel build_display(const SurveyModel& model) {
  DisplayModel display;
  display.reserve(model.rooms.size());
  for (const Room& room : model.rooms) display.push_back(build_room_display(room));
  return display;
}

RoomDisplay build_room_display(const Room& room) {
  RoomDisplay d;
  d.room_id = room.id;
  d.name = room.name;
  d.closed = room.closed.has_value();
  d.placed = room.placement.has_value();
  d.outline = room_plan_vertices(room);
  // d.outline must be filled before this and left alone afterwards, since outline refers to it.
  const Outline outline(room, d.outline);
  const std::size_t n = d.outline.size();
  if (!room.closed && n >= 3) d.gap_line = GapLine{d.outline[n - 1], d.outline[0]};
  d.misclose = misclose_of(room);
  d.opening_clashes = collect_opening_clashes(room, overlapping_openings(room));
  d.wall_labels = wall_labels(room, outline);
  d.opening_ticks = opening_ticks(room, outline);
  d.wall_dims = wall_dims(room, outline);
  d.emitter_blocks = emitter_blocks(room, outline);
  d.wall_features = feature_lines(room, outline);
  d.fixtures = fixture_items(room);
  if (room.closed) d.area_m2 = ring_area(room.closed->vertices);
  // This reads area_m2, so it must follow the line above. With fewer than three walls it stays
  // empty.
  if (room.walls.size() >= 3) d.as_drawn_area_m2 = room.closed ? d.area_m2 : ring_area(room_vertices(room));
  d.storey = room.storey;
  d.building_part = room.building_part;
  return d;
}

FixtureDisplay fixture_display(const Room& room, const Fixture& f) {
  constexpr std::int64_t kDashedAboveMm = 999;  // hung at a metre or more: drawn dashed, seen from above
  constexpr double kLabelShift = 0.2;           // the title sits a fifth of the depth forward
  constexpr std::int64_t kUnlistedHeightMm = 900;
  constexpr double kHalfTurnDeg = 180;
  constexpr double kQuarterTurnDeg = 90;

  // u runs along the fixture's width and v along its depth: at 0 degrees they are (1, 0) and (0,
  // 1), at 90 degrees (0, 1) and (-1, 0).
  const double theta = f.rotation_deg * plane::kDegToRad;
  const Point u{std::cos(theta), std::sin(theta)};
  const Point v{-std::sin(theta), std::cos(theta)};
  const Point c{static_cast<double>(f.x_mm) / 1000.0, static_cast<double>(f.y_mm) / 1000.0};
  // Dividing by 2000 halves the size and turns it into metres at once: 600 mm gives 0.3.
  const double hw = static_cast<double>(std::max<std::int64_t>(f.width_mm, 0)) / 2000.0;
  const double hd = static_cast<double>(std::max<std::int64_t>(f.depth_mm, 0)) / 2000.0;
  const auto corner = [&](double su, double sv) {
    return Point{c.x + su * hw * u.x + sv * hd * v.x, c.y + su * hw * u.y + sv * hd * v.y};
  };

  const FixtureKind* entry = find_fixture_kind(f.kind);
  // A stated value wins, even a stated 0; then comes the kind's default, then a fixed fallback for
  // unlisted kinds.
  const std::int64_t elevation = f.elevation_mm ? *f.elevation_mm : entry ? entry->elevation_mm : 0;
  const std::int64_t height = f.height_mm ? *f.height_mm : entry ? entry->height_mm : kUnlistedHeightMm;
  const bool dashed = elevation > kDashedAboveMm;
  const double forward = kLabelShift * (static_cast<double>(f.depth_mm) / 1000.0);
  const Point label = dashed ? c : Point{c.x + forward * v.x, c.y + forward * v.y};

  // The text follows the longer side, so a fixture deeper than wide starts from 90 degrees. The
  // room's rotation is added here because place_ring moves only points.
  double a = (f.width_mm < f.depth_mm ? kQuarterTurnDeg : 0.0) +
             (room.placement ? room.placement->rotation_deg : 0.0) + f.rotation_deg;
  // Folds the angle into (-90, 90] by half turns, which keep the text on the same line: 135
  // becomes -45, 270 becomes 90, and -120 becomes 60.
  a = std::fmod(a, kHalfTurnDeg);
  if (a < 0) a += kHalfTurnDeg;
  if (a > kQuarterTurnDeg) a -= kHalfTurnDeg;

  FixtureDisplay d;
  d.fixture_id = f.fixture_id;
  d.kind = f.kind;
  d.title = fixture_display_label(f);
  // Corners, centre and label move onto the plan together.
  Ring points{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), c, label};
  if (room.placement) points = place_ring(std::move(points), *room.placement);
  // The indices follow the order in which points was built: four corners, centre, label.
  d.outline = {points[0], points[1], points[2], points[3]};
  d.centre = points[4];
  d.label_at = points[5];
  d.label_deg = a;
  d.width_mm = f.width_mm;
  d.depth_mm = f.depth_mm;
  d.height_mm = height;
  d.height_stated = f.height_mm.has_value();
  d.elevation_mm = elevation;
  d.elevation_stated = f.elevation_mm.has_value();
  // This stays relative to the room, whereas label_deg includes the room's placement.
  d.rotation_deg = f.rotation_deg;
  d.dashed = dashed;
  d.against_wall = fixture_against_wall(room, f);
  return d;
}

std::optional<WallSpan> wall_span(const Room& room, const Ring& outline, Index wall_idx,
                                  std::optional<std::int64_t> offset_mm, std::int64_t width_mm) {
  // The temporary Outline lasts until span_on returns, and the span keeps no reference to it.
  return span_on(room, Outline(room, outline), wall_idx, offset_mm, width_mm);
}

}  // namespace planfold
