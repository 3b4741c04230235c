#include "solvaro/app/commands.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "planfold/capture.hpp"
#include "planfold/codec/op_codec.hpp"
#include "solvaro/auth/diagnostic_commands.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/survey/catalogues.hpp"
#include "solvaro/survey/fixture_commands.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "solvaro/survey/hit_commands.hpp"
#include "solvaro/survey/placement_commands.hpp"
#include "solvaro/survey/request_records.hpp"
#include "solvaro/survey/stamp_commands.hpp"
#include "solvaro/survey/survey_commands.hpp"
#include "solvaro/survey/wall_commands.hpp"
#include "solvaro/tray/new_leads.hpp"

namespace solvaro::app {
namespace {

using Text = Arg<std::string>;
using Number = Arg<double>;
using WallIndex = Arg<std::uint64_t>;

core::Result<void> tray_show_new_leads(AppHandle& app, std::uint32_t count) {
  return tray::show_new_leads(app.tray_state(), app.tray_icon(), count);
}

core::Result<std::string> disabled(auto&&...) {
  return auth::disabled_in_release();
}

constexpr std::array kCommands{
    // Sign-in, company and session.
    Command{"get_offline_identity", Mode::task,
            [](Invocation& in) {
              return call(
                  in, [](AppState& state) { return auth::get_offline_identity(state, now_utc()); }, kState);
            }},
    Command{"test_full_login", Mode::task,
            [](Invocation& in) {
              return call(in, disabled<AppState&, std::string, std::string, std::string>, kState,
                          Text{"email"}, Text{"password"}, Text{"companyId"});
            }},
    Command{"test_minimal_login", Mode::task,
            [](Invocation& in) {
              return call(in, disabled<std::string, std::string>, Text{"email"}, Text{"password"});
            }},
    Command{"test_firebase_auth", Mode::task, [](Invocation& in) { return call(in, disabled<>); }},
    Command{"test_http_request", Mode::task, [](Invocation& in) { return call(in, disabled<>); }},
    Command{"ping_test", Mode::task,
            [](Invocation& in) { return call(in, [] { return auth::ping_test(); }); }},

    // Surveys: store and history.
    Command{"list_surveys", Mode::task,
            [](Invocation& in) { return call(in, survey::list_surveys, kState); }},
    Command{"create_survey", Mode::task,
            [](Invocation& in) { return call(in, survey::create_survey, kState, Text{"name"}); }},
    Command{"rename_survey", Mode::task,
            [](Invocation& in) {
              return call(in, survey::rename_survey, kState, Text{"surveyId"}, Text{"name"});
            }},
    Command{"set_survey_status", Mode::task,
            [](Invocation& in) {
              return call(in, survey::set_survey_status, kState, Text{"surveyId"}, Text{"status"});
            }},
    Command{"delete_survey", Mode::task,
            [](Invocation& in) { return call(in, survey::delete_survey, kState, Text{"surveyId"}); }},
    Command{"get_survey_display", Mode::task,
            [](Invocation& in) { return call(in, survey::get_survey_display, kState, Text{"surveyId"}); }},
    Command{"append_survey_op", Mode::task,
            [](Invocation& in) {
              return call(in, survey::append_survey_op, kState, Text{"surveyId"}, Arg<planfold::Op>{"op"});
            }},
    Command{"append_survey_ops", Mode::task,
            [](Invocation& in) {
              return call(in, survey::append_survey_ops, kState, Text{"surveyId"},
                          Arg<std::vector<planfold::Op>>{"ops"});
            }},
    Command{"undo_survey_op", Mode::task,
            [](Invocation& in) { return call(in, survey::undo_survey_op, kState, Text{"surveyId"}); }},
    Command{"redo_survey_ops", Mode::task,
            [](Invocation& in) {
              return call(in, survey::redo_survey_ops, kState, Text{"surveyId"},
                          Arg<std::vector<core::json::Value>>{"entries"});
            }},

    // Surveys: editing, capture and catalogues.
    Command{"survey_fixture_kinds", Mode::inline_call,
            [](Invocation& in) { return call(in, survey::fixture_kind_catalogue); }},
    Command{"survey_heat_library", Mode::inline_call,
            [](Invocation& in) { return call(in, survey::heat_library); }},
    Command{"survey_archetypes", Mode::inline_call,
            [](Invocation& in) { return call(in, survey::archetype_catalogue); }},
    Command{"survey_wall_templates", Mode::inline_call,
            [](Invocation& in) { return call(in, survey::wall_template_catalogue); }},
    Command{"survey_roof_templates", Mode::inline_call,
            [](Invocation& in) { return call(in, survey::roof_template_catalogue); }},
    Command{"survey_sheet_turn", Mode::inline_call,
            [](Invocation& in) {
              return call(in, planfold::sheet_turn_hand, Arg<planfold::LaserWalkSession>{"walk"},
                          Arg<std::vector<double>>{"wallTurnsDeg"}, Arg<planfold::SheetTurn>{"sheet"});
            }},
    Command{"survey_laser_shot", Mode::inline_call,
            [](Invocation& in) {
              return call(in, planfold::laser_shot_reading, Arg<planfold::ShotRequest>{"request"});
            }},
    Command{"survey_join_to_start", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_join_to_start, kState, Text{"surveyId"}, Text{"roomId"});
            }},
    Command{"survey_set_wall_length", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_set_wall_length, kState, Text{"surveyId"}, Text{"roomId"},
                          WallIndex{"wallIdx"}, Arg<std::int64_t>{"lengthMm"},
                          Arg<std::optional<planfold::MeasureSource>>{"source"},
                          Arg<std::optional<std::string>>{"reading"});
            }},
    Command{"survey_next_wall_preview", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_next_wall_preview, kState, Text{"surveyId"}, Text{"roomId"},
                          Number{"turnDeg"}, Number{"lengthMm"});
            }},
    Command{"survey_slide_wall_preview", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_slide_wall_preview, kState, Text{"surveyId"}, Text{"roomId"},
                          WallIndex{"wallIdx"}, Arg<planfold::DragPoints>{"drag"});
            }},
    Command{"survey_slide_wall", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_slide_wall, kState, Text{"surveyId"}, Text{"roomId"},
                          WallIndex{"wallIdx"}, Arg<planfold::DragPoints>{"drag"});
            }},
    Command{"survey_stamp_house", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_stamp_house, kState, Text{"surveyId"}, Text{"archetypeId"},
                          Arg<std::optional<std::string>>{"hallSide"});
            }},
    Command{"survey_stamp_room", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_stamp_room, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"name"}, Arg<std::int64_t>{"widthMm"}, Arg<std::int64_t>{"depthMm"});
            }},
    Command{"survey_add_fixture", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_add_fixture, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"fixtureId"}, Text{"kind"}, Number{"x"}, Number{"y"});
            }},
    Command{"survey_add_fixture_run", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_add_fixture_run, kState, Text{"surveyId"}, Text{"roomId"},
                          Arg<planfold::RunRequest>{"run"});
            }},
    Command{"survey_fixture_run_preview", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_fixture_run_preview, kState, Text{"surveyId"}, Text{"roomId"},
                          Arg<planfold::RunRequest>{"run"});
            }},
    Command{"survey_move_fixture", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_move_fixture, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"fixtureId"}, Arg<planfold::DragPoints>{"drag"});
            }},
    Command{"survey_turn_fixture", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_turn_fixture, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"fixtureId"}, Arg<bool>{"across"});
            }},
    Command{"survey_set_fixture_size", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_set_fixture_size, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"fixtureId"}, Arg<planfold::FixtureAxis>{"axis"}, Arg<std::int64_t>{"sizeMm"});
            }},
    Command{"survey_mirror_room", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_mirror_room, kState, Text{"surveyId"}, Text{"roomId"});
            }},
    Command{"survey_door_join", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_door_join, kState, Text{"surveyId"}, Text{"roomId"},
                          Text{"openingId"}, Text{"hostRoomId"}, Text{"hostOpeningId"});
            }},
    Command{"survey_anchor_placement", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_anchor_placement, kState, Text{"surveyId"}, Text{"roomId"},
                          WallIndex{"wallIdx"}, Text{"hostRoomId"}, WallIndex{"hostWallIdx"});
            }},
    Command{"survey_hit_test", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_hit_test, kState, Text{"surveyId"}, Text{"roomId"}, Number{"x"},
                          Number{"y"}, Number{"withinM"}, Arg<std::optional<std::int64_t>>{"widthMm"});
            }},
    Command{"survey_hit_wall", Mode::task,
            [](Invocation& in) {
              return call(in, survey::survey_hit_wall, kState, Text{"surveyId"}, Number{"x"}, Number{"y"},
                          Number{"withinM"}, Arg<std::int32_t>{"storey"});
            }},

    // Desktop.
    Command{"is_camera_available", Mode::inline_call,
            [](Invocation& in) { return call(in, tray::is_camera_available); }},
    Command{
        "tray_show_new_leads", Mode::inline_call,
        [](Invocation& in) { return call(in, tray_show_new_leads, kHandle, Arg<std::uint32_t>{"count"}); }},
};
static_assert(valid_command_table(kCommands), "command names are unique snake_case of 5 to 30 characters");

}  // namespace

std::span<const Command> command_table() {
  return kCommands;
}

}  // namespace solvaro::app
