// Fixture gestures: add one at a plan point, lay a run of units along a wall
// (and preview it), move by a drag, turn square to the nearest wall, resize
// one side. Each builder answers the one operation to append, or the
// editor's sentence for why it cannot be done; the model still judges the
// operation when it is appended. Kept apart from the commands: the builders
// and the commands' record readers are each a heavy compile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/display.hpp"
#include "planfold/fixture_aids.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace solvaro::survey {

core::Result<std::vector<planfold::Op>> add_fixture_batch(const planfold::SurveyModel& model,
                                                          std::string_view room_id, std::string fixture_id,
                                                          std::string kind, double x, double y);
core::Result<std::vector<planfold::Op>> add_fixture_run_batch(const planfold::SurveyModel& model,
                                                              std::string_view room_id,
                                                              const planfold::RunRequest& run);
core::Result<std::vector<planfold::Op>> move_fixture_batch(const planfold::SurveyModel& model,
                                                           std::string_view room_id,
                                                           std::string_view fixture_id,
                                                           const planfold::DragPoints& drag);
core::Result<std::vector<planfold::Op>> turn_fixture_batch(const planfold::SurveyModel& model,
                                                           std::string_view room_id,
                                                           std::string_view fixture_id, bool across);
core::Result<std::vector<planfold::Op>> resize_fixture_batch(const planfold::SurveyModel& model,
                                                             std::string_view room_id,
                                                             std::string_view fixture_id,
                                                             planfold::FixtureAxis axis,
                                                             std::int64_t size_mm);

// The run's units as the plan would draw them in that room; nothing is kept.
core::Result<std::vector<planfold::FixtureDisplay>> fixture_run_preview_items(
    const planfold::SurveyModel& model, std::string_view room_id, const planfold::RunRequest& run);

}  // namespace solvaro::survey
