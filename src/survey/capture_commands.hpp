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

}  // namespace solvaro::survey
