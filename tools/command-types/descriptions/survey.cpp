/*
 * Assembles the descriptions of the survey commands from eight lists into one constant array, read
 * by the generator through the span returned at the end.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/database/survey_queries.hpp"
#include "solvaro/survey/capture_commands.hpp"
#include "solvaro/survey/catalogues.hpp"
#include "solvaro/survey/fixture_commands.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "solvaro/survey/hit_commands.hpp"
#include "solvaro/survey/placement_commands.hpp"
#include "solvaro/survey/stamp_commands.hpp"
#include "solvaro/survey/survey_command_table.hpp"
#include "solvaro/survey/survey_commands.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_store.hpp"
#include "solvaro/survey/wall_commands.hpp"

namespace solvaro::survey {
namespace {

constexpr command::Description kDescriptions[]{
    // A command added to one of these lists appears here without an edit; a new list must be named
    // here as well, or its commands get no description in this table.
    SURVEY_STORE_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_CAPTURE_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_WALL_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_STAMP_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_FIXTURE_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SURVEY_HIT_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::survey

namespace solvaro::tools {

std::span<const command::Description> survey_descriptions() {
  // Only a view is returned: nothing is copied, and callers cannot change the entries.
  return solvaro::survey::kDescriptions;
}

}  // namespace solvaro::tools
