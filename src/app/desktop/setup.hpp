// The setup step: runs once on the main thread when the window "main" exists.
// Loads the shared state, prints the start-up lines, builds the tray, checks
// the launch-at-login entry and settles the window's visibility.
#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "desktop/desktop_tray.hpp"
#include "shell/app_shell.hpp"
#include "shell/plugins/notification.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/app/dispatcher.hpp"

namespace solvaro::desktop {

// What the setup step leaves running. The dispatcher goes first on the way
// out, so every task in flight has answered before the state and tray go.
struct Running {
  AppState state;
  std::unique_ptr<DesktopTray> tray;
  std::unique_ptr<app::Dispatcher> dispatcher;

  ~Running() { dispatcher.reset(); }
};

struct SetupFailure {
  std::string message;
  // Loading the data folder, database or registry failed: the message stands
  // alone; any later failure is reported as "Failed to setup app: …".
  bool loading = false;
};

// `notifications` is the registered notification plugin, or null when it
// could not be built; its clicks are hooked to show the main window.
// `updates` is the registered updater, which the update commands use. `files`
// is the page's file-system scope, which the media commands consult.
// `dialogs` shows the update commands' message dialogs. `quit` is the
// program's, which the plugins' clients hold too.
[[nodiscard]] std::expected<std::unique_ptr<Running>, SetupFailure> setup_app(
    shell::Shell& shell, const std::filesystem::path& app_data_dir, std::span<const std::string> args,
    shell::plugins::NotificationPlugin* notifications, update::Updates* updates,
    const shell::acl::PathGuard* files, shell::plugins::DialogPort* dialogs, std::stop_source quit);

// Makes a click on any of the program's notifications call `show_window`.
// Never fails the start-up: a refusal is written to `errors` as
// "[Alerts] notification clicks unavailable: <cause>".
void hook_notification_clicks(shell::plugins::NotificationPlugin* notifications,
                              std::function<void()> show_window, std::ostream& errors);

}  // namespace solvaro::desktop
