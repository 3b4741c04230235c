#include "solvaro/app/commands.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "solvaro/auth/diagnostic_commands.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/survey/catalogues.hpp"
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
