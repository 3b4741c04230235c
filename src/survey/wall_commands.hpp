// The wall gestures of the plan editor: join an open room back to its start,
// set a wall's length keeping a closed room closed, slide a wall of a closed
// room, and the previews drawn while the gesture is under way. The batch
// builders take the replayed model and answer the operations to append as
// one step, or the sentence the editor shows; the previews answer null when
// nothing can be drawn and fail only for a room that is not there.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/fixture_aids.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_results.hpp"
#include "solvaro/survey/request_records.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// [close_ring snap] or [add_wall, close_ring closing_run]; refused with
// "This room is already closed" or one of the two "Check the turns first" sentences.
core::Result<std::vector<planfold::Op>> join_to_start_batch(const planfold::SurveyModel& model,
                                                            std::string_view room_id);

// Empty when the wall already has the length; otherwise the length (with the
// call's source and reading), possibly a compensating wall and the closure.
// Lengths and walls the model does not accept are left for it to refuse.
core::Result<std::vector<planfold::Op>> set_wall_length_batch(const planfold::SurveyModel& model,
                                                              std::string_view room_id,
                                                              std::uint64_t wall_idx, std::int64_t length_mm,
                                                              std::optional<planfold::MeasureSource> source,
                                                              std::optional<std::string> reading);

// The set_wall_length of each changed wall, the closure and a new placement
// when the room's origin moves; empty when no length changes. Refused with
// "That wall can't move there".
core::Result<std::vector<planfold::Op>> slide_wall_batch(const planfold::SurveyModel& model,
                                                         std::string_view room_id, std::uint64_t wall_idx,
                                                         const planfold::DragPoints& drag);

core::Result<NextWallPreview> next_wall_preview_of(const planfold::SurveyModel& model,
                                                   std::string_view room_id, double turn_deg,
                                                   double length_mm);

core::Result<std::optional<SlidePreview>> slide_wall_preview_of(const planfold::SurveyModel& model,
                                                                std::string_view room_id,
                                                                std::uint64_t wall_idx,
                                                                const planfold::DragPoints& drag);

// ---- Commands --------------------------------------------------------------

// Requests.
struct WallLengthArgs {
  std::string survey_id;
  std::string room_id;
  std::uint64_t wall_idx;
  std::int64_t length_mm;
  std::optional<planfold::MeasureSource> source;
  std::optional<std::string> reading;
};
constexpr auto json_record(const WallLengthArgs*) {
  return core::json::record<WallLengthArgs>(
      "WallLengthArgs", SOLVARO_ARG(WallLengthArgs, survey_id), SOLVARO_ARG(WallLengthArgs, room_id),
      SOLVARO_ARG(WallLengthArgs, wall_idx), SOLVARO_ARG(WallLengthArgs, length_mm),
      SOLVARO_ARG(WallLengthArgs, source), SOLVARO_ARG(WallLengthArgs, reading));
}
struct SlideWallArgs {
  std::string survey_id;
  std::string room_id;
  std::uint64_t wall_idx;
  planfold::DragPoints drag;
};
constexpr auto json_record(const SlideWallArgs*) {
  return core::json::record<SlideWallArgs>(
      "SlideWallArgs", SOLVARO_ARG(SlideWallArgs, survey_id), SOLVARO_ARG(SlideWallArgs, room_id),
      SOLVARO_ARG(SlideWallArgs, wall_idx), SOLVARO_ARG(SlideWallArgs, drag));
}
struct NextWallArgs {
  std::string survey_id;
  std::string room_id;
  double turn_deg;
  double length_mm;
};
constexpr auto json_record(const NextWallArgs*) {
  return core::json::record<NextWallArgs>(
      "NextWallArgs", SOLVARO_ARG(NextWallArgs, survey_id), SOLVARO_ARG(NextWallArgs, room_id),
      SOLVARO_ARG(NextWallArgs, turn_deg), SOLVARO_ARG(NextWallArgs, length_mm));
}

core::Result<SurveyView> survey_join_to_start(SurveyStore& store, const RoomRef& args);
core::Result<SurveyView> survey_set_wall_length(SurveyStore& store, const WallLengthArgs& args);
core::Result<SurveyView> survey_slide_wall(SurveyStore& store, const SlideWallArgs& args);
core::Result<NextWallPreview> survey_next_wall_preview(SurveyStore& store, const NextWallArgs& args);
core::Result<std::optional<SlidePreview>> survey_slide_wall_preview(SurveyStore& store,
                                                                    const SlideWallArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
