// The survey module's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::survey {

// Each list is a macro that takes another macro and applies it to every row, so one set of rows
// yields the runner declarations, the table entries and, in the file of commands, the runner
// definitions. Every row but the last ends in a backslash: when a row is added at the end, the row
// before it needs one too, or the list stops early.
#define SURVEY_STORE_COMMANDS(X)                  \
  X(list_surveys, task, list_surveys)             \
  X(create_survey, task, create_survey)           \
  X(rename_survey, task, rename_survey)           \
  X(set_survey_status, task, set_survey_status)   \
  X(delete_survey, task, delete_survey)           \
  X(get_survey_display, task, get_survey_display) \
  X(append_survey_op, task, append_survey_op)     \
  X(append_survey_ops, task, append_survey_ops)
// The rows follow one another with no separator, so the macro passed in must bring its own
// punctuation, including the commas between entries in the array below. That array takes its
// length from the rows, eight here, so no count needs updating.
SURVEY_STORE_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kStoreCommands{SURVEY_STORE_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SURVEY_HISTORY_COMMANDS(X)        \
  X(undo_survey_op, task, undo_survey_op) \
  X(redo_survey_ops, task, redo_survey_ops)
SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kHistoryCommands{SURVEY_HISTORY_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// The only list whose rows say inline_call; the rows of the other lists say task. In the first
// five rows the first and third names differ, so neither can be derived from the other.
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

#define SURVEY_WALL_COMMANDS(X)                                 \
  X(survey_join_to_start, task, survey_join_to_start)           \
  X(survey_set_wall_length, task, survey_set_wall_length)       \
  X(survey_next_wall_preview, task, survey_next_wall_preview)   \
  X(survey_slide_wall_preview, task, survey_slide_wall_preview) \
  X(survey_slide_wall, task, survey_slide_wall)
SURVEY_WALL_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kWallCommands{SURVEY_WALL_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// stamp_commands.cpp expands these same rows to define the runners, so a row added here also needs
// its function there.
#define SURVEY_STAMP_COMMANDS(X)                  \
  X(survey_stamp_house, task, survey_stamp_house) \
  X(survey_stamp_room, task, survey_stamp_room)
SURVEY_STAMP_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kStampCommands{SURVEY_STAMP_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SURVEY_FIXTURE_COMMANDS(X)                                \
  X(survey_add_fixture, task, survey_add_fixture)                 \
  X(survey_add_fixture_run, task, survey_add_fixture_run)         \
  X(survey_fixture_run_preview, task, survey_fixture_run_preview) \
  X(survey_move_fixture, task, survey_move_fixture)               \
  X(survey_turn_fixture, task, survey_turn_fixture)               \
  X(survey_set_fixture_size, task, survey_set_fixture_size)
SURVEY_FIXTURE_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kFixtureCommands{SURVEY_FIXTURE_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SURVEY_PLACEMENT_COMMANDS(X)              \
  X(survey_mirror_room, task, survey_mirror_room) \
  X(survey_door_join, task, survey_door_join)     \
  X(survey_anchor_placement, task, survey_anchor_placement)
SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kPlacementCommands{SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define SURVEY_HIT_COMMANDS(X)              \
  X(survey_hit_test, task, survey_hit_test) \
  X(survey_hit_wall, task, survey_hit_wall)
SURVEY_HIT_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kHitCommands{SURVEY_HIT_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// A new list must be added to this call by hand. Its array would compile without that, but its
// commands would be absent from kCommands. The eight lists merged here hold 8, 2, 7, 5, 2, 6, 3
// and 2 rows, 35 in all.
inline constexpr auto kCommands =
    command::merge_command_tables(kStoreCommands, kHistoryCommands, kCaptureCommands, kWallCommands,
                                  kStampCommands, kFixtureCommands, kPlacementCommands, kHitCommands);

}  // namespace solvaro::survey
