// Applying an operation: the one place where a survey model changes. Every
// check comes before any change, so an operation is either applied whole or
// refused with the model exactly as it was (not even an id counter moves).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold {

// True when applied; false when refused, with the model unchanged. No input
// of a well-formed operation does anything else.
[[nodiscard]] bool apply_op(SurveyModel& model, const Op& op);

// A copy of the operation whose element index is refreshed from its element
// id (the largest index when the room or element is gone), so the journal
// stores the position the id had when the operation was made.
[[nodiscard]] Op resolve_element_indices(const SurveyModel& model, const Op& op);

// Lookups for changing a model; null when the room or element is missing.
Room* find_room_mut(std::vector<Room>& rooms, std::string_view room_id);
Opening* find_opening_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id);
Emitter* find_emitter_mut(std::vector<Room>& rooms, std::string_view room_id, Index index,
                          const std::optional<std::string>& id);
Fixture* find_fixture_mut(std::vector<Room>& rooms, std::string_view room_id, std::string_view fixture_id);

// The id for an element about to be added: the given one unless blank or
// taken, else the prefix, "-" and the first free number past the room's
// counter. On success the counter moves on by exactly one; none refuses.
std::optional<std::string> new_element_id(Room& room, ElementKind kind, const std::optional<std::string>& id);

}  // namespace planfold
