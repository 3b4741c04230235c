// The survey module's slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/survey/capture_commands.hpp"
#include "solvaro/survey/fixture_commands.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "solvaro/survey/hit_commands.hpp"
#include "solvaro/survey/placement_commands.hpp"
#include "solvaro/survey/stamp_commands.hpp"
#include "solvaro/survey/survey_commands.hpp"
#include "solvaro/survey/wall_commands.hpp"

namespace solvaro::survey {

inline constexpr auto kCommands =
    command::merge_command_tables(kStoreCommands, kHistoryCommands, kCaptureCommands, kWallCommands,
                                  kStampCommands, kFixtureCommands, kPlacementCommands, kHitCommands);

}  // namespace solvaro::survey
