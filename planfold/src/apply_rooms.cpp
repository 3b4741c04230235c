// Rules for rooms, walls, the ring and attachments.
#include <cmath>

#include "planfold/apply.hpp"
#include "planfold/apply_rules.hpp"
#include "planfold/ring_closure.hpp"
#include "planfold/vocab.hpp"

namespace planfold::rules {

namespace {

constexpr std::int64_t min_ceiling_mm = 300;
constexpr std::int64_t max_ceiling_mm = 6'000;
constexpr double max_turn_deg = 360.0;  // either way
constexpr std::int64_t min_thickness_mm = 25;
constexpr std::int64_t max_thickness_mm = 1'000;
constexpr std::int32_t lowest_storey = -2;
constexpr std::int32_t highest_storey = 8;
constexpr std::int64_t min_floor_buildup_mm = 50;
constexpr std::int64_t max_floor_buildup_mm = 500;
constexpr std::uint8_t last_building_part = 4;
// A placed room is a polygon: it needs a closed ring of at least this many walls.
constexpr std::size_t min_placed_walls = 3;

// Changing a wall's length or turn invalidates the closed ring; the
// placement stays so the room keeps its spot on the plan.
void reopen(Room& room) {
  // Dropping the closure also lets walls be added and deleted again, since AddWall and DeleteWall
  // refuse a closed room.
  room.closed.reset();
}

// Erasing must come before renumbering. With wall 1 removed, elements on walls 0, 1, 2, 3 become
// elements on 0, 1, 2; if the numbers dropped first, the element from wall 2 would become 1 and be
// erased as well.
template <class T>
void erase_on_wall_and_renumber(std::vector<T>& list, Index removed) {
  std::erase_if(list, [&](const T& element) { return element.wall_idx == removed; });
  for (T& element : list) {
    if (element.wall_idx > removed) --element.wall_idx;
  }
}

}  // namespace

bool apply_rule(SurveyModel& model, const op::StartRoom& op) {
  // Keeps room ids unique, which the lookups rely on when they stop at the first match.
  if (find_room(model, op.room_id)) return false;
  // Growing the list can move every room, so a Room pointer taken before this call must not be
  // used after it.
  Room& room = model.rooms.emplace_back();
  room.id = op.room_id;
  room.name = op.name;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetName& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  room->name = op.name;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetCeilingHeight& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || !in_range(op.height_mm, min_ceiling_mm, max_ceiling_mm)) return false;
  room->ceiling_mm = op.height_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::AddWall& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Walls can be added only while the ring is open. The turn may go either way, so the limit is
  // applied to both signs.
  if (!room || room->closed || !in_range(op.length_mm, min_wall_length_mm, max_wall_length_mm) ||
      !in_range(op.turn_deg, -max_turn_deg, max_turn_deg)) {
    return false;
  }
  Wall& wall = room->walls.emplace_back();
  wall.length_mm = op.length_mm;
  wall.turn_deg = op.turn_deg;
  wall.source = op.source;
  wall.reading = op.reading;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetWallLength& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Unlike adding or deleting, this is allowed on a closed room, and the ring is reopened
  // afterwards because the stored closure no longer fits the new length.
  if (!room || op.wall_idx >= room->walls.size() ||
      !in_range(op.length_mm, min_wall_length_mm, max_wall_length_mm)) {
    return false;
  }
  Wall& wall = room->walls[op.wall_idx];
  wall.length_mm = op.length_mm;
  // An absent source keeps the wall's existing one.
  if (op.source) wall.source = *op.source;
  // New readings are appended, so the reading stored when the wall was added and any earlier
  // remeasurements are kept.
  if (op.reading) wall.remeasured_by.push_back(*op.reading);
  reopen(*room);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetWallTurn& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.wall_idx >= room->walls.size() || !in_range(op.turn_deg, -max_turn_deg, max_turn_deg)) {
    return false;
  }
  room->walls[op.wall_idx].turn_deg = op.turn_deg;
  // Done on every successful change, even when the new turn equals the old one, so the ring has to
  // be closed again.
  reopen(*room);
  return true;
}

bool apply_rule(SurveyModel& model, const op::DeleteWall& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // A closed room must first be reopened, which changing a wall's length or turn does.
  if (!room || room->closed || op.wall_idx >= room->walls.size()) return false;
  const Index removed = op.wall_idx;
  room->walls.erase(room->walls.begin() + static_cast<std::ptrdiff_t>(removed));
  // Openings, emitters and features on the removed wall go with it, and those on later walls are
  // renumbered to stay on the same wall. A new list that stores wall indices needs the same step
  // here.
  erase_on_wall_and_renumber(room->openings, removed);
  erase_on_wall_and_renumber(room->emitters, removed);
  erase_on_wall_and_renumber(room->features, removed);
  if (room->ceiling_shape) {
    std::vector<Index>& slopes = room->ceiling_shape->slope_wall_idxs;
    // Slope walls are bare indices and so need their own pass, in the same order of erase, then
    // shift: slopes 0, 2, 3 with wall 2 removed become 0, 2.
    std::erase(slopes, removed);
    for (Index& idx : slopes) {
      if (idx > removed) --idx;
    }
  }
  return true;
}

bool apply_rule(SurveyModel& model, const op::CloseRing& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Refuses a room already closed, so a different method can be applied only after the ring has
  // been reopened.
  if (!room || room->closed) return false;
  // The closure is worked out before anything is stored, and when none can be made the room stays
  // open.
  std::optional<RingClosure> closure = close_room_ring(*room, op.method);
  if (!closure) return false;
  room->closed = std::move(*closure);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetRoomType& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || is_blank(op.room_type)) return false;
  room->room_type = trimmed_text(op.room_type);
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetWallThickness& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || !in_range(op.thickness_mm, min_thickness_mm, max_thickness_mm)) return false;
  room->wall_thickness_mm = op.thickness_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetEdgeThickness& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Sets one wall's own thickness, apart from the room-wide value set by SetWallThickness. An
  // absent value clears it.
  if (!room || op.wall_idx >= room->walls.size() ||
      !absent_or_in_range(op.thickness_mm, min_thickness_mm, max_thickness_mm)) {
    return false;
  }
  room->walls[op.wall_idx].thickness_mm = op.thickness_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetWallAdjacency& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.wall_idx >= room->walls.size()) return false;
  room->walls[op.wall_idx].adjacency = op.adjacency;
  return true;
}

bool apply_rule(SurveyModel& model, const op::PlaceRoom& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Placing needs a closed ring at this moment only; a later length or turn change reopens the
  // ring and leaves the placement. The finite check is needed because the rotation has no range
  // test that would stop NaN or infinity.
  if (!room || !room->closed || !std::isfinite(op.rotation_deg) || room->walls.size() < min_placed_walls) {
    return false;
  }
  // Operations carry whole millimetres while the placement is in metres, so a tx_mm of 2500 is
  // stored as 2.5.
  room->placement = Placement{.rotation_deg = op.rotation_deg,
                              .tx_m = static_cast<double>(op.tx_mm) / 1000.0,
                              .ty_m = static_cast<double>(op.ty_mm) / 1000.0};
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetRoomStorey& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // Storeys are signed and may lie below ground, so both ends are checked, unlike the unsigned
  // building part.
  if (!room || !in_range(op.storey, lowest_storey, highest_storey)) return false;
  room->storey = op.storey;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetFloorBuildup& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // An absent build-up is accepted and clears the stored value.
  if (!room || !absent_or_in_range(op.buildup_mm, min_floor_buildup_mm, max_floor_buildup_mm)) return false;
  room->floor_buildup_mm = op.buildup_mm;
  return true;
}

bool apply_rule(SurveyModel& model, const op::SetBuildingPart& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room || op.part > last_building_part) return false;
  room->building_part = op.part;
  return true;
}

bool apply_rule(SurveyModel& model, const op::AttachPhoto& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  if (!room) return false;
  // Photos are appended without comparing media ids, so attaching the same one twice gives two
  // entries.
  room->photos.push_back(Photo{.media_id = op.media_id, .geostamp = op.geostamp});
  return true;
}

bool apply_rule(SurveyModel& model, const op::AttachNote& op) {
  Room* room = find_room_mut(model.rooms, op.room_id);
  // A note needs a media id or a text; with neither there would be nothing to show, so it is
  // refused.
  if (!room || (!op.media_id && !op.text)) return false;
  room->notes.push_back(Note{.media_id = op.media_id, .text = op.text});
  return true;
}

}  // namespace planfold::rules
