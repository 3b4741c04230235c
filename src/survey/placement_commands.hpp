// Treating a room as one figure on the plan: mirror it across its first
// wall, and the two placement previews that lay it against a host room at a
// pair of doors or along a pair of walls (nothing is appended for those; the
// editor records the placement it accepts).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <string>
#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// Where the room would stand: its rotation and the plan position of its own
// origin, and the host wall thickness left between the two wall lines.
struct Placement {
  double rotation_deg = 0;
  std::int64_t tx_mm = 0;
  std::int64_t ty_mm = 0;
  std::int64_t gap_mm = 0;
  std::optional<std::int64_t> width_difference_mm;  // door joins only
};

// Refused with "This room has no turns to mirror yet".
core::Result<std::vector<planfold::Op>> mirror_room_batch(const planfold::SurveyModel& model,
                                                          std::string_view room_id);

core::Result<Placement> door_join_placement(const planfold::SurveyModel& model, std::string_view room_id,
                                            std::string_view opening_id, std::string_view host_room_id,
                                            std::string_view host_opening_id);

core::Result<Placement> anchor_placement_of(const planfold::SurveyModel& model, std::string_view room_id,
                                            std::uint64_t wall_idx, std::string_view host_room_id,
                                            std::uint64_t host_wall_idx);

constexpr auto json_record(const Placement*) {
  using core::json::field;
  return core::json::record<Placement>(
      "Placement", field("rotation_deg", &Placement::rotation_deg), field("tx_mm", &Placement::tx_mm),
      field("ty_mm", &Placement::ty_mm), field("gap_mm", &Placement::gap_mm),
      field("width_difference_mm", &Placement::width_difference_mm).omit_if_none());
}

// ---- Commands --------------------------------------------------------------

// Requests.
struct DoorJoinArgs {
  std::string survey_id;
  std::string room_id;
  std::string opening_id;
  std::string host_room_id;
  std::string host_opening_id;
};
constexpr auto json_record(const DoorJoinArgs*) {
  return core::json::record<DoorJoinArgs>(
      "DoorJoinArgs", SOLVARO_ARG(DoorJoinArgs, survey_id), SOLVARO_ARG(DoorJoinArgs, room_id),
      SOLVARO_ARG(DoorJoinArgs, opening_id), SOLVARO_ARG(DoorJoinArgs, host_room_id),
      SOLVARO_ARG(DoorJoinArgs, host_opening_id));
}
struct AnchorPlacementArgs {
  std::string survey_id;
  std::string room_id;
  std::uint64_t wall_idx;
  std::string host_room_id;
  std::uint64_t host_wall_idx;
};
constexpr auto json_record(const AnchorPlacementArgs*) {
  return core::json::record<AnchorPlacementArgs>(
      "AnchorPlacementArgs", SOLVARO_ARG(AnchorPlacementArgs, survey_id),
      SOLVARO_ARG(AnchorPlacementArgs, room_id), SOLVARO_ARG(AnchorPlacementArgs, wall_idx),
      SOLVARO_ARG(AnchorPlacementArgs, host_room_id), SOLVARO_ARG(AnchorPlacementArgs, host_wall_idx));
}

core::Result<SurveyView> survey_mirror_room(SurveyStore& store, const RoomRef& args);
core::Result<Placement> survey_door_join(SurveyStore& store, const DoorJoinArgs& args);
core::Result<Placement> survey_anchor_placement(SurveyStore& store, const AnchorPlacementArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
