/*
 * Builds lists of operations and applies none of them. A house is chosen by id, its attachment
 * becomes a word for each side wall, and fixed room rectangles carry those words into their
 * adjacency lists. House rooms go through one routine that appends to a shared list, so the order
 * of the calls is the order in which the operations will run. A single room uses the same wall
 * walk but gets no type, adjacencies or place.
 */
#include "planfold/stamp.hpp"

#include <algorithm>

namespace planfold {

namespace {

// Turns of a rectangle walked anticlockwise from its first wall.
constexpr std::array<double, 4> rectangle_turns{0.0, 90.0, 90.0, 90.0};

// Turns are relative to the wall before, so 0, 90, 90, 90 head along 0, 90, 180 and 270 degrees. A
// 4000 by 3500 room walks 4000, 3500, 4000, 3500 and ends where it began. Closing comes last, once
// all four walls exist.
void add_rectangle_walls(const std::string& room_id, std::int64_t width_mm, std::int64_t depth_mm,
                         std::vector<Op>& ops) {
  const std::array<std::int64_t, 4> lengths{width_mm, depth_mm, width_mm, depth_mm};
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    ops.push_back(op::AddWall{.room_id = room_id,
                              .length_mm = lengths[i],
                              .turn_deg = rectangle_turns[i],
                              .source = MeasureSource::keypad,
                              .reading = std::nullopt});
  }
  ops.push_back(op::CloseRing{.room_id = room_id, .method = CloseMethod::snap});
}

// Party walls where the house has a neighbour, external walls elsewhere:
// side A is at x = 0, side B the far side in x.
struct Sides {
  std::string a;
  std::string b;
};

Sides sides_of(Attachment attachment) {
  const bool a_party = attachment == Attachment::left || attachment == Attachment::both;
  const bool b_party = attachment == Attachment::right || attachment == Attachment::both;
  return {a_party ? "party" : "external", b_party ? "party" : "external"};
}

// The rooms tile an 8000 by 8000 square with no gaps: in depth 3500 + 1200 + 3300, and across the
// back 4500 + 3500. Changing one size means moving its neighbours and checking their adjacency
// words.
std::vector<RoomStamp> flat_rooms(const Sides& s) {
  return {
      {"living", "Living room", "living", {"external", "heated", "heated", s.a}, 4000, 3500, 0, 0},
      {"kitchen", "Kitchen", "kitchen", {"external", s.b, "heated", "heated"}, 4000, 3500, 4000, 0},
      {"hall", "Hall", "hall", {"heated", s.b, "heated", s.a}, 8000, 1200, 0, 3500},
      {"bedroom", "Bedroom", "bedroom", {"heated", "heated", "external", s.a}, 4500, 3300, 0, 4700},
      {"bathroom", "Bathroom", "bathroom", {"heated", s.b, "external", "heated"}, 3500, 3300, 4500, 4700},
  };
}

// The hall's front door, centred on its street wall.
op::AddOpening front_door() {
  // An absent offset centres the door, leaving 75 mm on each side of the hall's 1000 mm street
  // wall.
  return op::AddOpening{.room_id = "hall",
                        .wall_idx = 0,
                        .kind = OpeningKind::door,
                        .offset_mm = std::nullopt,
                        .width_mm = 850,
                        .sill_mm = 0,
                        .head_mm = 2040,
                        .style = "single",
                        .opening_id = std::nullopt};
}

}  // namespace

std::optional<HouseArchetype> find_house_archetype(std::string_view id) {
  const auto found = std::ranges::find(house_archetypes, id, &HouseArchetype::id);
  if (found == house_archetypes.end()) return std::nullopt;
  return *found;
}

// No choice means right; the comparison is exact, so "Left" fails.
core::Result<bool> hall_on_right(const std::optional<std::string>& hall_side) {
  if (!hall_side || *hall_side == "right") return true;
  if (*hall_side == "left") return false;
  return core::fail("hall_side must be left or right, not " + *hall_side);
}

void room_stamp_ops(const RoomStamp& s, std::vector<Op>& ops) {
  ops.push_back(op::StartRoom{.room_id = s.room_id, .name = s.name});
  ops.push_back(op::SetRoomType{.room_id = s.room_id, .room_type = s.room_type});
  add_rectangle_walls(s.room_id, s.width_mm, s.depth_mm, ops);
  for (std::size_t i = 0; i < s.adjacency.size(); ++i) {
    ops.push_back(op::SetWallAdjacency{.room_id = s.room_id, .wall_idx = i, .adjacency = s.adjacency[i]});
  }
  // Placing must follow the closure made with the walls, because an open ring cannot be placed.
  ops.push_back(op::PlaceRoom{.room_id = s.room_id, .rotation_deg = 0.0, .tx_mm = s.x_mm, .ty_mm = s.y_mm});
}

std::vector<Op> stamp_house(const HouseArchetype& archetype, bool hall_right) {
  const Sides s = sides_of(archetype.attachment);
  std::vector<Op> ops;
  if (archetype.is_flat) {
    for (const RoomStamp& room : flat_rooms(s)) room_stamp_ops(room, ops);
    return ops;
  }
  // Lounge and hall side by side across the 5 m front, the hall's street
  // wall holding the front door; the kitchen across the back.
  if (hall_right) {
    // With the hall on the right the lounge takes side A and the hall side B. The other branch
    // swaps them and shifts the lounge 1000 mm to make room.
    room_stamp_ops({"lounge", "Lounge", "living", {"external", "heated", "heated", s.a}, 4000, 4000, 0, 0},
                   ops);
    room_stamp_ops({"hall", "Hall", "hall", {"external", s.b, "heated", "heated"}, 1000, 4000, 4000, 0}, ops);
  } else {
    room_stamp_ops({"lounge", "Lounge", "living", {"external", s.b, "heated", "heated"}, 4000, 4000, 1000, 0},
                   ops);
    room_stamp_ops({"hall", "Hall", "hall", {"external", "heated", "heated", s.a}, 1000, 4000, 0, 0}, ops);
  }
  // The door names the hall by id, so it has to come after the hall's own operations.
  ops.push_back(front_door());
  room_stamp_ops({"kitchen", "Kitchen", "kitchen", {"heated", s.b, "external", s.a}, 5000, 3500, 0, 4000},
                 ops);
  return ops;
}

std::vector<Op> stamp_room(const std::string& room_id, const std::string& name, std::int64_t width_mm,
                           std::int64_t depth_mm) {
  std::vector<Op> ops;
  ops.push_back(op::StartRoom{.room_id = room_id, .name = name});
  add_rectangle_walls(room_id, width_mm, depth_mm, ops);
  return ops;
}

}  // namespace planfold
