// Stamping a whole house onto an empty survey. (A single room is
// planfold::stamp_room: the model judges its id and sizes when appended.)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/ops.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// Checks in this order: the journal holds no entry at all (of any kind), the
// archetype exists, the hall side is "left", "right" or none (right).
core::Result<std::vector<planfold::Op>> stamp_house_batch(std::size_t journal_entries,
                                                          const std::string& archetype_id,
                                                          const std::optional<std::string>& hall_side);

// ---- Commands --------------------------------------------------------------

core::Result<SurveyView> survey_stamp_house(AppState& state, const std::string& survey_id,
                                            const std::string& archetype_id,
                                            const std::optional<std::string>& hall_side);
core::Result<SurveyView> survey_stamp_room(AppState& state, const std::string& survey_id,
                                           const std::string& room_id, const std::string& name,
                                           std::int64_t width_mm, std::int64_t depth_mm);

}  // namespace solvaro::survey
