// The capture helpers the plan editor calls while a room is walked with the
// laser meter: which hand the sheet turns to, and what one shot reads as.
// Nothing is stored; the editor keeps the walk-round state.
#pragma once

#include <array>
#include <vector>

#include "planfold/capture.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/request_records.hpp"

namespace solvaro::survey {

struct SheetTurnArgs {
  planfold::LaserWalkSession walk;
  std::vector<double> wall_turns_deg;
  planfold::SheetTurn sheet;
};
constexpr auto json_record(const SheetTurnArgs*) {
  return core::json::record<SheetTurnArgs>("SheetTurnArgs", SOLVARO_ARG(SheetTurnArgs, walk),
                                           SOLVARO_ARG(SheetTurnArgs, wall_turns_deg),
                                           SOLVARO_ARG(SheetTurnArgs, sheet));
}
struct LaserShotArgs {
  planfold::ShotRequest request;
};
constexpr auto json_record(const LaserShotArgs*) {
  return core::json::record<LaserShotArgs>("LaserShotArgs", SOLVARO_ARG(LaserShotArgs, request));
}

planfold::SheetTurnOutcome survey_sheet_turn(const SheetTurnArgs& args);
planfold::ShotOutcome survey_laser_shot(const LaserShotArgs& args);

// The catalogues and capture helpers, for the table (see solvaro/command/command.hpp).
#define SURVEY_CAPTURE_COMMANDS(X)                               \
  X(survey_fixture_kinds, inline_call, fixture_kind_catalogue)   \
  X(survey_heat_library, inline_call, heat_library)              \
  X(survey_archetypes, inline_call, archetype_catalogue)         \
  X(survey_wall_templates, inline_call, wall_template_catalogue) \
  X(survey_roof_templates, inline_call, roof_template_catalogue) \
  X(survey_sheet_turn, inline_call, survey_sheet_turn)           \
  X(survey_laser_shot, inline_call, survey_laser_shot)
SURVEY_CAPTURE_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kCaptureCommands{SURVEY_CAPTURE_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::survey
