/*
 * Works out what lies beyond a room's walls, ceiling and floor, trying the surveyor's statement
 * first and inference after it. Walls look to placed neighbours and then to windows, ceilings to
 * the storey above and then to the roof, floors to the storeys below. A source code travels with
 * each wall or ceiling answer, so callers can tell a stated word from an inferred one and a
 * missing roof from a plain unknown. Nothing is stored between calls, so answers follow the model
 * as it stands.
 */
#include "planfold/facing.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "planfold/geometry.hpp"
#include "planfold/placement.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/vocab.hpp"

namespace planfold {

namespace {

// A stored word and the far side it stands for.
struct FarSide {
  std::string_view word;
  std::string_view faces;
};

// A void of "none" means there is no loft between ceiling and roof, so the ceiling counts as
// external. A word missing from this table makes facing_from_roof report the roof as not recorded.
constexpr std::array<FarSide, 5> roof_void_far_sides{{
    {"none", external_word},
    {"habitable", heated_word},
    {"unboarded", unheated_word},
    {"boarded", unheated_word},
    {"unheated_room", unheated_word},
}};

// A word missing from this table leaves the floor with no far side, even when there is a storey
// below.
constexpr std::array<FarSide, 5> floor_type_far_sides{{
    {"suspended_timber", ground_word},
    {"solid", ground_word},
    {"suspended_above_unheated", unheated_word},
    {"above_another_dwelling", party_word},
    {"exposed", external_word},
}};

// Entries are tried in order and the first match wins; no match gives no value, which callers must
// handle.
template <std::size_t N>
std::optional<std::string> far_side_of(const std::array<FarSide, N>& table, std::string_view stored) {
  for (const FarSide& entry : table) {
    if (word_matches(stored, entry.word)) return std::string(entry.faces);
  }
  return std::nullopt;
}

// A wall with no thickness of its own takes the room's, else a typical
// solid wall's.
constexpr std::int64_t default_wall_thickness_mm = 180;
// Neighbouring walls must run side by side at least this far to count.
constexpr double shared_wall_min_m = 0.3;

std::int64_t wall_thickness_mm(const Room& room, const Wall& wall) {
  return wall.thickness_mm.value_or(room.wall_thickness_mm.value_or(default_wall_thickness_mm));
}

// A placed room on the storey of the room in hand: its plan outline and how
// many of its edges are walls.
struct Neighbour {
  Ring edges;
  std::size_t walls;
};

// Building part is not compared, so a room in an extension can be the heated neighbour of one in
// the main part.
std::vector<Neighbour> plan_neighbours(const SurveyModel& model, const Room& room) {
  std::vector<Neighbour> out;
  for (const Room& other : model.rooms) {
    if (other.id == room.id || other.storey != room.storey || !other.placement) continue;
    Ring edges = room_plan_vertices(other);
    // An outline may have more edges than the room has walls, and the extra ones must not count as
    // shared walls. With five edges and four walls only the first four are tested; an empty
    // outline gives zero, which also keeps the later modulo from dividing by zero.
    const std::size_t walls = std::min(other.walls.size(), edges.size());
    out.push_back({std::move(edges), walls});
  }
  return out;
}

// The room's plan outline and its neighbours, worked out once for all of
// its walls.
struct RoomPlan {
  Ring ring;
  std::vector<Neighbour> neighbours;
};

RoomPlan room_plan(const SurveyModel& model, const Room& room) {
  return {room_plan_vertices(room), plan_neighbours(model, room)};
}

// Needs wall_idx to be within the room's walls, as the thickness lookup does not check it; only
// the outline's own size is tested here.
bool runs_along_a_neighbour(const Room& room, const RoomPlan& plan, Index wall_idx) {
  const Ring& ring = plan.ring;
  if (ring.size() < 2 || wall_idx >= ring.size()) return false;
  const Point a = ring[wall_idx];
  const Point b = ring[(wall_idx + 1) % ring.size()];
  // Both walls' thickness lies between the two faces, plus drawing slack.
  const double tolerance_m =
      2.0 * static_cast<double>(wall_thickness_mm(room, room.walls[wall_idx])) / 1000.0 + 0.05;
  for (const Neighbour& other : plan.neighbours) {
    const Ring& edges = other.edges;
    for (std::size_t k = 0; k < other.walls; ++k) {
      if (segments_touch(a, b, edges[k], edges[(k + 1) % edges.size()], tolerance_m, shared_wall_min_m)) {
        return true;
      }
    }
  }
  return false;
}

// What a wall of the room faces; `plan` gives the room's plan when asked.
template <class Plan>
Facing wall_facing(const Room& room, Index wall_idx, Plan plan) {
  // A statement ends the search before `plan` is called, so stated walls cost no geometry. The
  // index must already be in range.
  if (const auto& stated = room.walls[wall_idx].adjacency) return {*stated, FacingSource::stated};
  // Asked before the windows, so a window between two rooms does not turn an inner wall external.
  if (room.placement && runs_along_a_neighbour(room, plan(), wall_idx)) {
    return {std::string(heated_word), FacingSource::inferred_from_neighbour};
  }
  const bool has_window = std::ranges::any_of(room.openings, [&](const Opening& o) {
    return o.wall_idx == wall_idx && o.kind == OpeningKind::window;
  });
  if (has_window) return {std::string(external_word), FacingSource::inferred_from_window};
  return {};
}

// Whether a placed room of the next storey up of the same building part
// covers this one: none when that cannot be told (something unplaced).
std::optional<bool> covered_from_above(const SurveyModel& model, const Room& room, std::int32_t above) {
  // The answer has three states, and callers must keep none apart from false: false sends the
  // ceiling on to the roof, none leaves it unknown.
  if (!room.placement) return std::nullopt;
  const Ring mine = room_plan_vertices_as_stored(room);
  if (mine.size() < 3) return std::nullopt;
  const auto upstairs = [&](const Room& r) {
    return r.building_part == room.building_part && r.storey == above;
  };
  // One unplaced room upstairs makes the answer none, even if a placed one covers this room,
  // because the storey's plan is incomplete.
  if (std::ranges::any_of(model.rooms, [&](const Room& r) { return upstairs(r) && !r.placement; })) {
    return std::nullopt;
  }
  for (const Room& other : model.rooms) {
    if (upstairs(other) && rings_overlap(mine, room_plan_vertices_as_stored(other))) return true;
  }
  return false;
}

// Finds the lowest storey above the room in its own building part. Numbers may have gaps: from
// storey 0, with rooms on 2 and 3, the result is 2.
std::optional<std::int32_t> next_storey_up(const SurveyModel& model, const Room& room) {
  std::optional<std::int32_t> next;
  for (const Room& r : model.rooms) {
    if (r.building_part == room.building_part && r.storey > room.storey && (!next || r.storey < *next)) {
      next = r.storey;
    }
  }
  return next;
}

Facing facing_from_roof(const SurveyModel& model, const Room& room) {
  const Roof* roof = find_roof(model, room.building_part);
  // A missing roof, a missing void and an unlisted void word all end as roof_not_recorded, the
  // source that roof_issues counts.
  if (!roof || !roof->void_) return {std::nullopt, FacingSource::roof_not_recorded};
  std::optional<std::string> faces = far_side_of(roof_void_far_sides, *roof->void_);
  if (!faces) return {std::nullopt, FacingSource::roof_not_recorded};
  return {std::move(faces), FacingSource::inferred_from_roof};
}

}  // namespace

Facing wall_faces(const SurveyModel& model, std::string_view room_id, Index wall_idx) {
  const Room* room = find_room(model, room_id);
  if (!room || wall_idx >= room->walls.size()) return {};
  std::optional<RoomPlan> plan;
  // The lambda returns a reference into `plan`, which must therefore outlive the call. wall_facing
  // asks for it at most once, so nothing is rebuilt.
  return wall_facing(*room, wall_idx, [&]() -> const RoomPlan& { return plan.emplace(room_plan(model, *room)); });
}

std::vector<Facing> room_wall_faces(const SurveyModel& model, std::string_view room_id) {
  const Room* room = find_room(model, room_id);
  if (!room) return {};
  std::optional<RoomPlan> plan;
  const auto plan_once = [&]() -> const RoomPlan& {
    // Built for the first wall that needs it and reused for the rest, so a room whose walls are
    // all stated never builds it.
    if (!plan) plan.emplace(room_plan(model, *room));
    return *plan;
  };
  std::vector<Facing> faces;
  faces.reserve(room->walls.size());
  for (Index j = 0; j < room->walls.size(); ++j) faces.push_back(wall_facing(*room, j, plan_once));
  return faces;
}

Facing ceiling_faces(const SurveyModel& model, std::string_view room_id) {
  const Room* room = find_room(model, room_id);
  if (!room) return {};
  if (room->ceiling_adjacency) return {*room->ceiling_adjacency, FacingSource::stated};
  if (const std::optional<std::int32_t> above = next_storey_up(model, *room)) {
    const std::optional<bool> covered = covered_from_above(model, *room, *above);
    // Stops at unknown instead of trying the roof, which would be a guess while a room may lie
    // above.
    if (!covered) return {};
    if (*covered) return {std::string(heated_word), FacingSource::inferred_from_room_above};
  }
  return facing_from_roof(model, *room);
}

std::optional<std::string> floor_faces(const SurveyModel& model, const Room& room) {
  // A recorded floor type decides alone; an unlisted word returns none without falling back to the
  // storeys below.
  if (room.floor_type) return far_side_of(floor_type_far_sides, *room.floor_type);
  // No outlines are compared: one room on a lower storey of the same part is enough.
  const bool storey_below = std::ranges::any_of(model.rooms, [&](const Room& r) {
    return r.building_part == room.building_part && r.storey < room.storey;
  });
  if (storey_below) return std::string(heated_word);
  return std::nullopt;
}

}  // namespace planfold
