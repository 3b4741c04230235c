// Stamping a whole house onto an empty survey. (A single room is
// planfold::stamp_room: the model judges its id and sizes when appended.)
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/ops.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// Checks in this order: the journal holds no entry at all (of any kind), the
// archetype exists, the hall side is "left", "right" or none (right).
core::Result<std::vector<planfold::Op>> stamp_house_batch(std::size_t journal_entries,
                                                          const std::string& archetype_id,
                                                          const std::optional<std::string>& hall_side);

// ---- Commands --------------------------------------------------------------

// Requests.
struct StampHouseArgs {
  std::string survey_id;
  std::string archetype_id;
  std::optional<std::string> hall_side;
};
constexpr auto json_record(const StampHouseArgs*) {
  return core::json::record<StampHouseArgs>("StampHouseArgs", SOLVARO_ARG(StampHouseArgs, survey_id),
                                            SOLVARO_ARG(StampHouseArgs, archetype_id),
                                            SOLVARO_ARG(StampHouseArgs, hall_side));
}
struct StampRoomArgs {
  std::string survey_id;
  std::string room_id;
  std::string name;
  std::int64_t width_mm;
  std::int64_t depth_mm;
};
constexpr auto json_record(const StampRoomArgs*) {
  return core::json::record<StampRoomArgs>(
      "StampRoomArgs", SOLVARO_ARG(StampRoomArgs, survey_id), SOLVARO_ARG(StampRoomArgs, room_id),
      SOLVARO_ARG(StampRoomArgs, name), SOLVARO_ARG(StampRoomArgs, width_mm),
      SOLVARO_ARG(StampRoomArgs, depth_mm));
}

core::Result<SurveyView> survey_stamp_house(SurveyStore& store, const StampHouseArgs& args);
core::Result<SurveyView> survey_stamp_room(SurveyStore& store, const StampRoomArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
