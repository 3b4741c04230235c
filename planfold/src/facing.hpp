// What lies on the far side of a room's walls, ceiling and floor: stated by
// the surveyor, or found from the neighbouring rooms, the windows, the rooms
// above and the roof. The heat design prices elements by these words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/model.hpp"

namespace planfold {

// How a far side was found, in the order of its codes.
enum class FacingSource : std::uint8_t {
  stated,
  inferred_from_window,
  inferred_from_neighbour,
  inferred_from_room_above,
  inferred_from_roof,
  roof_not_recorded,
  unknown,
};

inline constexpr std::array<std::string_view, 7> facing_source_words{"stated",
                                                                     "inferred_from_window",
                                                                     "inferred_from_neighbour",
                                                                     "inferred_from_room_above",
                                                                     "inferred_from_roof",
                                                                     "roof_not_recorded",
                                                                     "unknown"};

constexpr std::string_view word(FacingSource v) {
  return facing_source_words[static_cast<std::size_t>(v)];
}

// The far side of an element: a word ("external", "heated", ... or whatever
// the surveyor stated) and how it was found. No value means nobody knows.
struct Facing {
  std::optional<std::string> value;
  FacingSource source = FacingSource::unknown;
  friend bool operator==(const Facing&, const Facing&) = default;
};

// A wall: its stated adjacency, else "heated" when a placed neighbour on the
// same storey runs along it, else "external" when it carries a window.
// Unknown for a missing room or a wall index past the room's walls.
Facing wall_faces(const SurveyModel& model, std::string_view room_id, Index wall_idx);

// wall_faces of every wall of the room, in order, working the plans of the
// room and its neighbours out once. Empty for a missing room.
std::vector<Facing> room_wall_faces(const SurveyModel& model, std::string_view room_id);

// A ceiling: its stated adjacency, else "heated" when a placed room of the
// storey above covers it, else what the roof void of the building part says.
Facing ceiling_faces(const SurveyModel& model, std::string_view room_id);

// A floor: the far side its floor type names, else "heated" when the
// building part has a lower storey; none otherwise.
std::optional<std::string> floor_faces(const SurveyModel& model, const Room& room);

}  // namespace planfold
