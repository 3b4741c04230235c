/*
 * Runs the fixture gestures against a stored survey. Each function passes the store, the survey id
 * and a lambda to a frame helper, which calls the lambda with the survey's model; the lambda
 * unpacks the request for the matching batch builder. Edits go through with_survey and answer a
 * fresh SurveyView, while the run preview goes through read_survey and answers the drawn units. A
 * builder's refusal is returned from the lambda as a failed Result.
 */
#include "solvaro/survey/fixture_commands.hpp"

#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

core::Result<SurveyView> survey_add_fixture(SurveyStore& store, const AddFixtureArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return add_fixture_batch(model, args.room_id, args.fixture_id, args.kind, args.x, args.y);
  });
}

core::Result<SurveyView> survey_add_fixture_run(SurveyStore& store, const FixtureRunArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return add_fixture_run_batch(model, args.room_id, args.run);
  });
}

core::Result<std::vector<planfold::FixtureDisplay>> survey_fixture_run_preview(SurveyStore& store,
                                                                               const FixtureRunArgs& args) {
  // Must stay on read_survey: the builder here yields display items rather than operations, so
  // there is nothing to append.
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return fixture_run_preview_items(model, args.room_id, args.run);
  });
}

core::Result<SurveyView> survey_move_fixture(SurveyStore& store, const MoveFixtureArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return move_fixture_batch(model, args.room_id, args.fixture_id, args.drag);
  });
}

core::Result<SurveyView> survey_turn_fixture(SurveyStore& store, const TurnFixtureArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return turn_fixture_batch(model, args.room_id, args.fixture_id, args.across);
  });
}

core::Result<SurveyView> survey_set_fixture_size(SurveyStore& store, const FixtureSizeArgs& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return resize_fixture_batch(model, args.room_id, args.fixture_id, args.axis, args.size_mm);
  });
}

// The runners come from the table macro, so adding a command function above does not by itself
// give it one.
SURVEY_FIXTURE_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
