/*
 * Turns a stored room into areas and a volume, working from millimetres to square and cubic
 * metres. Openings are measured first, because each wall then subtracts those that name its index.
 * The floor area comes next and doubles as the plan area of the ceiling. A ceiling starts out as
 * flat, and its figures are replaced only when the slope can be worked out from the roof pitch,
 * the eaves height and the room's ring. Nothing here changes the model.
 */
#include "planfold/elements.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "planfold/geometry.hpp"
#include "planfold/plane.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold {

namespace {

double metres(std::int64_t mm) {
  return static_cast<double>(mm) / 1000.0;
}

// How far `high` lies above `low`, in metres; none unless it is above.
// Exact for any stored pair: the true difference lies in (0, 2^64), which
// unsigned arithmetic holds where a signed subtraction could overflow.
std::optional<double> rise_m(std::int64_t high, std::int64_t low) {
  if (high <= low) return std::nullopt;
  const std::uint64_t rise_mm = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
  return static_cast<double>(rise_mm) / 1000.0;
}

std::vector<OpeningElement> opening_elements(const Room& room) {
  std::vector<OpeningElement> elements;
  for (Index i = 0; i < room.openings.size(); ++i) {
    // The index stored is the place in the room's own list, so it still points at the right
    // opening after others have been skipped.
    const Opening& opening = room.openings[i];
    const std::optional<double> rise = rise_m(opening.head_mm, opening.sill_mm);
    // An opening whose head is not above its sill is left out, and so takes nothing off its wall
    // either.
    if (!rise) continue;
    elements.push_back({i, opening.wall_idx, opening.kind, metres(opening.width_mm) * *rise});
  }
  return elements;
}

WallElement wall_element(const Room& room, Index j, const std::vector<OpeningElement>& openings, Facing faces) {
  const Wall& wall = room.walls[j];
  WallElement element;
  element.wall_idx = j;
  element.length_mm = wall.length_mm;
  for (const OpeningElement& opening : openings) {
    if (opening.wall_idx == j) element.openings_m2 += opening.area_m2;
  }
  // Without a ceiling height the gross and net areas stay 0, though the openings' area is still
  // reported. With one, a 4000 wall under a 2400 ceiling has 9.6 gross, and 1.6 of openings leaves
  // 8.0 net.
  if (room.ceiling_mm) {
    element.height_mm = *room.ceiling_mm;
    element.gross_m2 = metres(wall.length_mm) * metres(*room.ceiling_mm);
  }
  element.net_m2 = std::max(element.gross_m2 - element.openings_m2, 0.0);
  element.faces = std::move(faces);
  return element;
}

// Accepts a null room, which gives the plain plan area with no openings. A dormer is both counted
// and included in the openings' area.
CeilingElement flat_ceiling(const Room* room, double plan_m2) {
  CeilingElement ceiling;
  if (room) {
    for (const CeilingOpening& opening : room->ceiling_openings) {
      ceiling.openings_m2 += metres(opening.width_mm) * metres(opening.height_mm);
      if (opening.kind == CeilingOpeningKind::dormer) ++ceiling.dormers;
    }
  }
  ceiling.plan_m2 = plan_m2;
  ceiling.flat_m2 = plan_m2;
  ceiling.total_m2 = plan_m2;
  ceiling.net_m2 = std::max(plan_m2 - ceiling.openings_m2, 0.0);
  return ceiling;
}

struct SlopedPlan {
  double plan_m2 = 0;  // the plan area under the slopes
  double pitch_rad = 0;
};

// The ring less the ring inset from each slope wall by the slope's
// horizontal run. None when the figures or the geometry do not allow it.
std::optional<SlopedPlan> sloping_plan(const SurveyModel& model, const Room& room) {
  const CeilingShape& shape = *room.ceiling_shape;
  if (!room.ceiling_mm || !shape.eaves_height_mm) return std::nullopt;
  const Roof* roof = find_roof(model, room.building_part);
  if (!roof || !roof->pitch_deg) return std::nullopt;
  const double pitch_deg = *roof->pitch_deg;
  // Keeps the tangent here and the cosine in ceiling_element above zero, as both are divisors. A
  // NaN pitch fails the test too.
  if (!(pitch_deg > 0.0 && pitch_deg < 90.0)) return std::nullopt;
  const std::optional<double> rise = rise_m(*room.ceiling_mm, *shape.eaves_height_mm);
  if (!rise || shape.slope_wall_idxs.empty()) return std::nullopt;

  Ring ring = room_vertices_oriented(room);
  // A walked ring that came home repeats its start.
  constexpr double kSamePoint = 1e-6;
  // Left in, the repeated point would add an edge of no length that belongs to no wall, while the
  // depths below are matched to edges by wall index.
  if (!room.closed && ring.size() >= 2 && plane::distance(ring.back(), ring.front()) <= kSamePoint) {
    ring.pop_back();
  }
  const double pitch_rad = pitch_deg * plane::kDegToRad;
  // With a ceiling of 2400, eaves at 1500 and a pitch of 45°, the rise is 0.9 and so is the run.
  // Sloping from one 4 m wall of a 4 by 3 room, the inset ring covers 8.4 of 12, leaving 3.6 under
  // the slope.
  const double run_m = *rise / std::tan(pitch_rad);
  std::vector<double> depths(ring.size(), 0.0);
  for (const Index k : shape.slope_wall_idxs) {
    // A single index without a wall or edge gives up the whole slope rather than a part of it.
    // Naming a wall twice does no harm, as the depth is set, not added.
    if (k >= room.walls.size() || k >= ring.size()) return std::nullopt;
    depths[k] = run_m;
  }
  const std::optional<Ring> inset = inset_ring(ring, depths);
  if (!inset) return std::nullopt;
  return SlopedPlan{ring_area(ring) - ring_area(*inset), pitch_rad};
}

}  // namespace

double room_floor_m2(const Room& room) {
  if (room.closed) return ring_area(room.closed->vertices);
  if (room.walls.size() < 3) return 0.0;
  return ring_area(room_vertices(room));
}

CeilingElement ceiling_element(const SurveyModel& model, std::string_view room_id, double plan_m2) {
  const Room* room = find_room(model, room_id);
  CeilingElement ceiling = flat_ceiling(room, plan_m2);
  ceiling.faces = ceiling_faces(model, room_id);
  // "flat" exactly; any other kind, even "Flat", describes a slope.
  if (!room || !room->ceiling_shape || room->ceiling_shape->kind == "flat") return ceiling;

  const std::optional<SlopedPlan> sloped = sloping_plan(model, *room);
  // The caller supplies plan_m2, so it may be smaller than the sloped part; this keeps flat_m2
  // from going negative. On failure the flat figures stand, marked incomplete.
  if (!sloped || !(sloped->plan_m2 >= 0.0 && plan_m2 >= sloped->plan_m2)) {
    ceiling.complete = false;
    return ceiling;
  }
  // Dividing by the cosine turns plan area into area along the slope: 3.6 at 45° becomes about
  // 5.09.
  ceiling.sloping_m2 = sloped->plan_m2 / std::cos(sloped->pitch_rad);
  ceiling.flat_m2 = plan_m2 - sloped->plan_m2;
  ceiling.total_m2 = ceiling.flat_m2 + ceiling.sloping_m2;
  ceiling.net_m2 = std::max(ceiling.total_m2 - ceiling.openings_m2, 0.0);
  return ceiling;
}

std::optional<RoomElements> room_fabric_elements(const SurveyModel& model, std::string_view room_id) {
  const Room* room = find_room(model, room_id);
  if (!room) return std::nullopt;
  RoomElements elements;
  elements.room_id = room->id;
  elements.openings = opening_elements(*room);
  // Needs one entry for each wall, in wall order, because the loop below reads it by wall index
  // and moves each entry out once.
  std::vector<Facing> faces = room_wall_faces(model, room->id);
  elements.walls.reserve(room->walls.size());
  for (Index j = 0; j < room->walls.size(); ++j) {
    elements.walls.push_back(wall_element(*room, j, elements.openings, std::move(faces[j])));
  }
  elements.floor_m2 = room_floor_m2(*room);
  elements.ceiling = ceiling_element(model, room->id, elements.floor_m2);
  if (room->ceiling_mm) elements.volume_m3 = metres(*room->ceiling_mm) * elements.floor_m2;
  // Says nothing about the slope: a ceiling that could not be worked out shows only in its own
  // complete flag.
  elements.complete = room->closed.has_value() && room->ceiling_mm.has_value();
  return elements;
}

}  // namespace planfold
