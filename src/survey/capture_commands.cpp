/*
 * Answers the two laser capture commands by handing their arguments straight to planfold, so the
 * capture rules stay there and neither function keeps state between calls.
 */
#include "solvaro/survey/capture_commands.hpp"

#include "planfold/codec/capture_json.hpp"
#include "solvaro/survey/catalogues.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

planfold::SheetTurnOutcome survey_sheet_turn(const SheetTurnArgs& args) {
  return planfold::sheet_turn_hand(args.walk, args.wall_turns_deg, args.sheet);
}

planfold::ShotOutcome survey_laser_shot(const LaserShotArgs& args) {
  return planfold::laser_shot_reading(args.request);
}

SURVEY_CAPTURE_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
