// The setup step: runs once on the main thread when the window "main" exists.
// Loads the shared state, prints the start-up lines, builds the tray, checks
// the launch-at-login entry and settles the window's visibility.
#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "desktop/desktop_tray.hpp"
#include "shell/app_shell.hpp"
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

[[nodiscard]] std::expected<std::unique_ptr<Running>, SetupFailure> setup_app(
    shell::Shell& shell, const std::filesystem::path& app_data_dir, std::span<const std::string> args);

}  // namespace solvaro::desktop
