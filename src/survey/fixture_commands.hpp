// Fixture commands: the gestures of fixture_batches.hpp on a stored survey.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "planfold/codec/display_json.hpp"
#include "planfold/display.hpp"
#include "planfold/fixture_aids.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/fixture_batches.hpp"
#include "solvaro/survey/survey_results.hpp"
#include "solvaro/survey/request_records.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/survey_view.hpp"

namespace solvaro::survey {

// ---- Commands --------------------------------------------------------------

// Requests.
struct AddFixtureArgs {
  std::string survey_id;
  std::string room_id;
  // Supplied by the caller, not generated here; the command hands it on to the batch builder
  // unchanged.
  std::string fixture_id;
  std::string kind;
  // Neither coordinate has an initialiser, so a plain local AddFixtureArgs holds indeterminate
  // values until both are assigned.
  double x;
  double y;
};
// The pointer parameter is unnamed because only its type matters: it picks this overload for
// AddFixtureArgs, and no object is needed. A field added to the struct must be listed here too, or
// the reader will not fill it.
constexpr auto json_record(const AddFixtureArgs*) {
  return core::json::record<AddFixtureArgs>(
      "AddFixtureArgs", SOLVARO_ARG(AddFixtureArgs, survey_id), SOLVARO_ARG(AddFixtureArgs, room_id),
      SOLVARO_ARG(AddFixtureArgs, fixture_id), SOLVARO_ARG(AddFixtureArgs, kind),
      SOLVARO_ARG(AddFixtureArgs, x), SOLVARO_ARG(AddFixtureArgs, y));
}
struct FixtureRunArgs {
  std::string survey_id;
  std::string room_id;
  // Nested record, read through the RunRequest field table in request_records.hpp, which must
  // therefore be included wherever this request is decoded. None of its fields is marked as
  // defaulted there.
  planfold::RunRequest run;
};
constexpr auto json_record(const FixtureRunArgs*) {
  return core::json::record<FixtureRunArgs>("FixtureRunArgs", SOLVARO_ARG(FixtureRunArgs, survey_id),
                                            SOLVARO_ARG(FixtureRunArgs, room_id),
                                            SOLVARO_ARG(FixtureRunArgs, run));
}
struct MoveFixtureArgs {
  std::string survey_id;
  std::string room_id;
  std::string fixture_id;
  // Holds both ends of the drag as from and to points, so a drag from (1, 2) to (1.5, 2) is sent
  // as those four numbers and not as an offset of 0.5.
  planfold::DragPoints drag;
};
constexpr auto json_record(const MoveFixtureArgs*) {
  return core::json::record<MoveFixtureArgs>(
      "MoveFixtureArgs", SOLVARO_ARG(MoveFixtureArgs, survey_id), SOLVARO_ARG(MoveFixtureArgs, room_id),
      SOLVARO_ARG(MoveFixtureArgs, fixture_id), SOLVARO_ARG(MoveFixtureArgs, drag));
}
struct TurnFixtureArgs {
  std::string survey_id;
  std::string room_id;
  std::string fixture_id;
  bool across;
};
constexpr auto json_record(const TurnFixtureArgs*) {
  return core::json::record<TurnFixtureArgs>(
      "TurnFixtureArgs", SOLVARO_ARG(TurnFixtureArgs, survey_id), SOLVARO_ARG(TurnFixtureArgs, room_id),
      SOLVARO_ARG(TurnFixtureArgs, fixture_id), SOLVARO_ARG(TurnFixtureArgs, across));
}
struct FixtureSizeArgs {
  std::string survey_id;
  std::string room_id;
  std::string fixture_id;
  // Arrives as the word "width" or "depth", mapped by the FixtureAxis word table; one request
  // therefore resizes one side.
  planfold::FixtureAxis axis;
  // Whole millimetres, unlike the floating-point plan coordinates of the add request: a side of
  // 0.6 m is sent as 600.
  std::int64_t size_mm;
};
constexpr auto json_record(const FixtureSizeArgs*) {
  return core::json::record<FixtureSizeArgs>(
      "FixtureSizeArgs", SOLVARO_ARG(FixtureSizeArgs, survey_id), SOLVARO_ARG(FixtureSizeArgs, room_id),
      SOLVARO_ARG(FixtureSizeArgs, fixture_id), SOLVARO_ARG(FixtureSizeArgs, axis),
      SOLVARO_ARG(FixtureSizeArgs, size_mm));
}

core::Result<SurveyView> survey_add_fixture(SurveyStore& store, const AddFixtureArgs& args);
core::Result<SurveyView> survey_add_fixture_run(SurveyStore& store, const FixtureRunArgs& args);
// Takes the same request type as survey_add_fixture_run, so a caller can preview a run and then
// add it with identical arguments. It answers display items in place of a SurveyView.
core::Result<std::vector<planfold::FixtureDisplay>> survey_fixture_run_preview(SurveyStore& store,
                                                                               const FixtureRunArgs& args);
core::Result<SurveyView> survey_move_fixture(SurveyStore& store, const MoveFixtureArgs& args);
core::Result<SurveyView> survey_turn_fixture(SurveyStore& store, const TurnFixtureArgs& args);
core::Result<SurveyView> survey_set_fixture_size(SurveyStore& store, const FixtureSizeArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey
