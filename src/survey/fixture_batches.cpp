/*
 * Turns one fixture edit into the batch of operations that would carry it out. Each function finds
 * the room in the model, lets planfold build the operation from that room, and wraps the result,
 * or turns planfold's refusal into a sentence for the user. The model is read and never changed,
 * so a batch has no effect until a caller applies it. The preview takes the same path but answers
 * display items instead of operations.
 */
#include "solvaro/survey/fixture_batches.hpp"

#include <expected>
#include <utility>

#include "solvaro/survey/survey_frame.hpp"

namespace solvaro::survey {
namespace {

// One built operation as a batch of one, or the refusal's sentence.
template <class Op>
core::Result<std::vector<planfold::Op>> one_op(std::expected<Op, planfold::FixtureRefusal> built) {
  // The error must be dealt with first, since reading the value of a refused result below would be
  // undefined.
  if (!built) return core::fail(std::string(planfold::refusal_sentence(built.error())));
  std::vector<planfold::Op> batch;
  // Op is the one concrete operation that was built, while the batch holds planfold::Op, which can
  // be any of them; the move avoids copying its strings.
  batch.emplace_back(*std::move(built));
  return batch;
}

}  // namespace

core::Result<std::vector<planfold::Op>> add_fixture_batch(const planfold::SurveyModel& model,
                                                          std::string_view room_id, std::string fixture_id,
                                                          std::string kind, double x, double y) {
  // TRY returns the lookup's failure to the caller at once, so the room can be dereferenced below.
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  std::vector<planfold::Op> batch;
  // This builder gives an operation directly, with no refusal to translate, so one_op is not
  // needed and an unknown room is the only failure reported.
  batch.emplace_back(planfold::add_fixture_op(*room, std::move(fixture_id), std::move(kind), x, y));
  return batch;
}

core::Result<std::vector<planfold::Op>> add_fixture_run_batch(const planfold::SurveyModel& model,
                                                              std::string_view room_id,
                                                              const planfold::RunRequest& run) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  return one_op(planfold::add_fixture_run_op(*room, run));
}

core::Result<std::vector<planfold::Op>> move_fixture_batch(const planfold::SurveyModel& model,
                                                           std::string_view room_id,
                                                           std::string_view fixture_id,
                                                           const planfold::DragPoints& drag) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  // The fixture id is not looked up here; it goes to planfold together with the room.
  return one_op(planfold::move_fixture_op(*room, fixture_id, drag));
}

core::Result<std::vector<planfold::Op>> turn_fixture_batch(const planfold::SurveyModel& model,
                                                           std::string_view room_id,
                                                           std::string_view fixture_id, bool across) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  return one_op(planfold::turn_fixture_op(*room, fixture_id, across));
}

core::Result<std::vector<planfold::Op>> resize_fixture_batch(const planfold::SurveyModel& model,
                                                             std::string_view room_id,
                                                             std::string_view fixture_id,
                                                             planfold::FixtureAxis axis,
                                                             std::int64_t size_mm) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  return one_op(planfold::resize_fixture_op(*room, fixture_id, axis, size_mm));
}

core::Result<std::vector<planfold::FixtureDisplay>> fixture_run_preview_items(
    const planfold::SurveyModel& model, std::string_view room_id, const planfold::RunRequest& run) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  auto units = planfold::fixture_run_preview(*room, run);
  // A refused run gives its sentence and no items at all, never part of a run.
  if (!units) return core::fail(std::string(planfold::refusal_sentence(units.error())));
  std::vector<planfold::FixtureDisplay> items;
  items.reserve(units->size());
  for (const planfold::Fixture& unit : *units) {
    // The room is passed with each unit because the display form is worked out from both.
    items.push_back(planfold::fixture_display(*room, unit));
  }
  return items;
}

}  // namespace solvaro::survey
