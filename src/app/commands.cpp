#include "solvaro/app/commands.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "planfold/codec/op_codec.hpp"
#include "solvaro/auth/diagnostic_commands.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/survey/history_commands.hpp"
#include "solvaro/survey/survey_commands.hpp"
#include "solvaro/tray/new_leads.hpp"

namespace solvaro::app {
namespace {

using Text = Arg<std::string>;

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
