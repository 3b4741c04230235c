// Laying a room against another room's door: where to place it so the two
// doors meet across the host's wall.
#include "planfold/edit.hpp"
#include "planfold/placement.hpp"
#include "planfold/room_geometry.hpp"

namespace planfold {

namespace {

// The gap between the rooms when the host's walls have no thickness of their own.
constexpr std::int64_t kDefaultWallThicknessMm = 180;

// not_found leaves the switch and ends as NoDoor, as would a failure value added later without its
// own case.
DoorJoinRefusal refusal_for(MidpointFailure failure) {
  switch (failure) {
    case MidpointFailure::window:
      return DoorJoinRefusal::Window;
    case MidpointFailure::wall_missing:
      return DoorJoinRefusal::NoWallLength;
    case MidpointFailure::not_found:
      break;
  }
  return DoorJoinRefusal::NoDoor;
}

}  // namespace

// Tries the wall's own thickness, then the room's, then 180 mm. An index past the last wall skips
// the first step instead of failing.
std::int64_t host_wall_thickness_mm(const Room& host, Index wall_idx) {
  if (wall_idx < host.walls.size() && host.walls[wall_idx].thickness_mm) {
    return *host.walls[wall_idx].thickness_mm;
  }
  return host.wall_thickness_mm.value_or(kDefaultWallThicknessMm);
}

std::string_view door_join_refusal_sentence(DoorJoinRefusal refusal) {
  switch (refusal) {
    case DoorJoinRefusal::RoomMissing:
      return "That room isn't in this survey";
    case DoorJoinRefusal::SameRoom:
      return "A room can't be joined to itself";
    case DoorJoinRefusal::NoDoor:
      return "Pick a door or opening in each room";
    case DoorJoinRefusal::Window:
      return "Rooms join through a door or an opening, not a window";
    case DoorJoinRefusal::NoWallLength:
      break;
  }
  return "That wall has no length to join along — close the room first";
}

std::expected<JoinPlacement, DoorJoinRefusal> door_join(const SurveyModel& model, std::string_view room_id,
                                                        std::string_view opening_id, std::string_view host_id,
                                                        std::string_view host_opening_id) {
  // Tested before the lookups, so the same unknown id given twice is refused as SameRoom, not
  // RoomMissing.
  if (room_id == host_id) return std::unexpected(DoorJoinRefusal::SameRoom);
  const Room* room = find_room(model, room_id);
  const Room* host = find_room(model, host_id);
  if (!room || !host) return std::unexpected(DoorJoinRefusal::RoomMissing);

  // The moving room is taken in its own frame, the host where it stands on the plan, so the
  // alignment between them carries the room's frame onto the plan and can be returned as its
  // placement.
  const Ring a = room_vertices_oriented(*room);
  const Ring b = room_plan_vertices(*host);
  const auto door = opening_midpoint(*room, a, opening_id);
  if (!door) return std::unexpected(refusal_for(door.error()));
  const auto host_door = opening_midpoint(*host, b, host_opening_id);
  if (!host_door) return std::unexpected(refusal_for(host_door.error()));

  // Only the host's wall sets the gap. It stays in millimetres for the result and goes to
  // align_edges in metres, so 180 becomes 0.18.
  const std::int64_t gap_mm = host_wall_thickness_mm(*host, host_door->wall_idx);
  const std::optional<Alignment> aligned =
      align_edges(a, door->wall_idx, door->midpoint, b, host_door->wall_idx, host_door->midpoint,
                  static_cast<double>(gap_mm) / 1000.0);
  if (!aligned) return std::unexpected(DoorJoinRefusal::NoWallLength);
  // Doors of unequal width still join; the mismatch is reported without a sign, so 762 against 838
  // gives 76 whichever room is the host.
  const std::int64_t difference = host_door->width_mm - door->width_mm;
  return JoinPlacement{aligned->rotation_deg, aligned->tx, aligned->ty, gap_mm,
                       difference < 0 ? -difference : difference};
}

}  // namespace planfold
