/*
 * Takes the program from a created window to a working one and returns the state, tray and
 * dispatcher together in one Running. The order follows what each part needs: the dispatcher
 * refers to both the state and the tray, so it is built after them. A failure to load the state or
 * make the tray ends the start, while trouble with the login entry or the notification clicks is
 * only reported.
 */
#include "desktop/setup.hpp"

#include <cstdlib>
#include <iostream>

#include <fmt/format.h>

#include "core/base/autostart_file.hpp"
#include "core/base/log.hpp"
#include "shell/context.hpp"
#include "shell/startup.hpp"
#include "solvaro/app/commands.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"
#include "solvaro/login_item/launch_at_login.hpp"

namespace solvaro::desktop {
namespace {

std::size_t active_company_count(AppState& state) {
  // A registry that cannot be read counts as 0, which affects nothing but the printed line.
  auto registry = state.registry->read();
  // Nobody else holds the registry yet, so it cannot be poisoned here.
  return registry ? active_tenant_ids(**registry).size() : 0;
}

void print_startup_lines(const std::filesystem::path& app_data_dir, std::size_t companies) {
  // Every element must be a std::string for the list's type to be deduced, which is why the bare
  // literals are wrapped.
  for (const std::string& line :
       {std::string("🌱 Solvaro Platform initialized"), "📂 Data directory: " + app_data_dir.string(),
        fmt::format("🏢 Tenant registry loaded: {} companies configured", companies),
        std::string("🔐 Dynamic provisioning active - awaiting login")})
    core::console_line(std::cout, "solvaro::setup", spdlog::level::info, line);
}

// Only ever logs: a broken entry must not keep the program from starting.
void check_login_item() {
  auto log = core::logger(login_item::kLogTarget);
  auto entry =
      core::autostart_entry_path(shell::kProductName, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!entry) {
    log->warn("{}", entry.error().message);
    return;
  }
  login_item::AutostartFileStore store(*entry);
  auto exists = [](const std::filesystem::path& path) {
    // With an error code the test does not throw on a path it cannot examine; it answers false, as
    // if the file were absent.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
  };
  // Yields at most one line to log, and none when there is nothing to report.
  auto line = login_item::check_launch_at_login(login_item::running_program_path(), exists, store);
  if (!line) return;
  if (line->level == login_item::LogLevel::Error) {
    log->error("{}", line->text);
  } else {
    log->warn("{}", line->text);
  }
}

}  // namespace

void hook_notification_clicks(shell::plugins::NotificationPlugin* notifications,
                              std::function<void()> show_window, std::ostream& errors) {
  // A missing plugin is turned into the same kind of failure as a refused hook, so both reach the
  // one report below.
  auto hooked = notifications != nullptr ? notifications->on_click(std::move(show_window))
                                         : core::fail("the notification plugin is not registered");
  if (!hooked)
    core::console_line(errors, "solvaro::alerts", spdlog::level::warn,
                       "[Alerts] notification clicks unavailable: " + hooked.error().message);
}

std::expected<std::unique_ptr<Running>, SetupFailure> setup_app(
    shell::Shell& shell, const std::filesystem::path& app_data_dir, std::span<const std::string> args,
    shell::plugins::NotificationPlugin* notifications, update::Updates* updates,
    const shell::acl::PathGuard* files, shell::plugins::DialogPort* dialogs, std::stop_source quit) {
  auto state = load_app_state(app_data_dir, now_utc(), std::cout);
  if (!state) return std::unexpected(SetupFailure{.message = state.error().message, .loading = true});

  // Held on the heap so that the state's address, which the dispatcher keeps, does not change when
  // the pointer is returned.
  auto running = std::make_unique<Running>();
  running->state = std::move(*state);
  print_startup_lines(app_data_dir, active_company_count(running->state));

  // On failure Running is destroyed with no dispatcher yet, and resetting its null pointer does
  // nothing.
  auto tray = DesktopTray::create(shell, updates, files, dialogs);
  if (!tray) return std::unexpected(SetupFailure{.message = tray.error().message});
  running->tray = std::move(*tray);
  // Copies of a stop_source share one stop state, so a stop requested through this one also
  // reaches the plugins' HTTP clients.
  running->dispatcher =
      std::make_unique<app::Dispatcher>(app::command_table(), &running->state, *running->tray,
                                        app::Dispatcher::default_workers(), std::move(quit));

  check_login_item();
  hook_notification_clicks(
      notifications, [&shell] { shell.show_main_window(); }, std::cerr);

  shell.hide_on_close();
  // The autostart entry passes "--hidden", which arrives in `args`. Hiding waits until the tray
  // exists, so its menu can bring the window back.
  if (shell::start_hidden(args, app_data_dir, std::chrono::system_clock::now())) shell.hide_main_window();
  return running;
}

}  // namespace solvaro::desktop
