// Rooms for the editing-aid tests, and the check that an aid's operations
// are all accepted by the model.
#pragma once

#include <vector>

#include "survey_fixture.hpp"

namespace planfold::testing {

// Applies an aid's operations in order; every one must be accepted.
inline SurveyModel applied(SurveyModel model, const std::vector<Op>& ops) {
  for (std::size_t i = 0; i < ops.size(); ++i) {
    EXPECT_TRUE(apply_op(model, ops[i])) << "operation " << i << " (" << op_name(ops[i]) << ") refused";
  }
  return model;
}

// Room "r" walked from these walls and, when asked, snapped shut and placed.
inline SurveyModel room_of(std::initializer_list<std::pair<std::int64_t, double>> walls, bool close = true,
                           std::optional<op::PlaceRoom> place = std::nullopt) {
  SurveyModel model = build({op::StartRoom{.room_id = "r", .name = "Room"}});
  for (const auto& [length, turn] : walls) model = build({wall("r", length, turn)}, std::move(model));
  if (close) model = build({op::CloseRing{.room_id = "r", .method = CloseMethod::snap}}, std::move(model));
  if (place) model = build({*place}, std::move(model));
  return model;
}

// The closed 4 m × 3 m rectangle walked with left turns.
inline SurveyModel closed_rectangle(std::optional<op::PlaceRoom> place = std::nullopt) {
  return room_of({{4000, 0}, {3000, 90}, {4000, 90}, {3000, 90}}, true, std::move(place));
}

inline std::vector<std::int64_t> lengths_of(const Room& room) {
  std::vector<std::int64_t> lengths;
  for (const Wall& w : room.walls) lengths.push_back(w.length_mm);
  return lengths;
}

inline op::SetWallLength set_length(Index wall_idx, std::int64_t length_mm) {
  return op::SetWallLength{.room_id = "r", .wall_idx = wall_idx, .length_mm = length_mm};
}

inline op::CloseRing close_ring(CloseMethod method = CloseMethod::snap) {
  return op::CloseRing{.room_id = "r", .method = method};
}

}  // namespace planfold::testing
