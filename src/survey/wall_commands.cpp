/*
 * Answers the wall gestures of the plan editor. Each command hands a callback to the survey frame,
 * which supplies the replayed model; the callback finds the room and leaves the geometry to
 * planfold. Edits go through `with_survey` with a batch of operations and answer a whole view,
 * while previews go through `read_survey` and answer just the shape to draw. A slide and its
 * preview measure the drag with the same helper, so both start from the same distance.
 */
#include "solvaro/survey/wall_commands.hpp"

#include <utility>

#include "planfold/edit.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {
namespace {

// One sentence covers both ways a slide is refused: no distance for the drag, or a distance
// planfold turns down.
constexpr std::string_view kCannotMove = planfold::wall_cannot_move_sentence;

std::optional<double> drag_distance(const planfold::Room& room, std::uint64_t wall_idx,
                                    const planfold::DragPoints& drag) {
  // The wall's index is passed on unchecked; an empty answer means no slide distance, which the
  // slide refuses and the preview shows as nothing.
  return planfold::slide_distance(room, wall_idx, {drag.from_x, drag.from_y}, {drag.to_x, drag.to_y});
}

}  // namespace

core::Result<std::vector<planfold::Op>> join_to_start_batch(const planfold::SurveyModel& model,
                                                            std::string_view room_id) {
  // `TRY` leaves with the lookup's own error, so `room` can be dereferenced from here on.
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  auto batch = planfold::join_to_start(*room);
  // planfold gives a reason code; the editor needs the sentence that belongs to it.
  if (!batch) return core::fail(std::string(planfold::join_to_start_refusal_sentence(batch.error())));
  return *std::move(batch);
}

core::Result<std::vector<planfold::Op>> set_wall_length_batch(const planfold::SurveyModel& model,
                                                              std::string_view room_id,
                                                              std::uint64_t wall_idx, std::int64_t length_mm,
                                                              std::optional<planfold::MeasureSource> source,
                                                              std::optional<std::string> reading) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  // Neither the index nor the length is checked here.
  return planfold::set_wall_length_ops(*room, wall_idx, length_mm, source, std::move(reading));
}

core::Result<std::vector<planfold::Op>> slide_wall_batch(const planfold::SurveyModel& model,
                                                         std::string_view room_id, std::uint64_t wall_idx,
                                                         const planfold::DragPoints& drag) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  const std::optional<double> distance = drag_distance(*room, wall_idx, drag);
  if (!distance) return core::fail(std::string(kCannotMove));
  auto batch = planfold::slide_wall(*room, wall_idx, *distance);
  if (batch) return *std::move(batch);
  // A drag that changes nothing is a success with no operations, not an error; the other refusals
  // fall through to the sentence below.
  if (batch.error() == planfold::EditRefusal::NothingToDo) return std::vector<planfold::Op>{};
  return core::fail(std::string(kCannotMove));
}

core::Result<NextWallPreview> next_wall_preview_of(const planfold::SurveyModel& model,
                                                   std::string_view room_id, double turn_deg,
                                                   double length_mm) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  // The request is in millimetres and planfold is given metres: 2500 becomes 2.5.
  const auto wall = planfold::next_wall_preview(*room, turn_deg, length_mm / 1000.0);
  // A wall that cannot be worked out is still a success, with a default preview; only the room
  // lookup above fails.
  if (!wall) return NextWallPreview{};
  return NextWallPreview{{plan_point(wall->first), plan_point(wall->second)}};
}

core::Result<std::optional<SlidePreview>> slide_wall_preview_of(const planfold::SurveyModel& model,
                                                                std::string_view room_id,
                                                                std::uint64_t wall_idx,
                                                                const planfold::DragPoints& drag) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  const std::optional<double> distance = drag_distance(*room, wall_idx, drag);
  // The explicit type makes this a successful result holding an empty optional, which is how
  // "nothing to draw" differs from a failure.
  if (!distance) return std::optional<SlidePreview>{};
  auto slid = planfold::slide_wall_preview(*room, wall_idx, *distance);
  if (!slid) return std::optional<SlidePreview>{};
  // Moves out the lengths alone; `slid->ring` is still read by the loop below, which converts each
  // corner to a plan point.
  SlidePreview preview{.ring = {}, .lengths_mm = std::move(slid->lengths_mm)};
  for (const planfold::Point& corner : slid->ring) preview.ring.push_back(plan_point(corner));
  return preview;
}

core::Result<SurveyView> survey_join_to_start(SurveyStore& store, const RoomRef& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return join_to_start_batch(model, args.room_id);
  });
}

core::Result<SurveyView> survey_set_wall_length(SurveyStore& store, const WallLengthArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    // `args` is const, so the reading is copied into the by-value parameter, and the builder then
    // moves that copy on.
    return set_wall_length_batch(model, args.room_id, args.wall_idx, args.length_mm, args.source,
                                 args.reading);
  });
}

core::Result<SurveyView> survey_slide_wall(SurveyStore& store, const SlideWallArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return slide_wall_batch(model, args.room_id, args.wall_idx, args.drag);
  });
}

core::Result<NextWallPreview> survey_next_wall_preview(SurveyStore& store, const NextWallArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    // The builder's own result type is the command's answer here, so no survey view is built in
    // this callback.
    return next_wall_preview_of(model, args.room_id, args.turn_deg, args.length_mm);
  });
}

core::Result<std::optional<SlidePreview>> survey_slide_wall_preview(SurveyStore& store,
                                                                    const SlideWallArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return slide_wall_preview_of(model, args.room_id, args.wall_idx, args.drag);
  });
}

// Hands the definition macro to the command list, so the runners follow from the list instead of
// being written out one by one here.
SURVEY_WALL_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
