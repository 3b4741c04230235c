/*
 * Builds the plugins the page can call, registers them with the shell's bridge and returns them in
 * one owning struct. The path guard comes first because the opener, dialog and fs plugins share
 * it, and the ports for dialogs and notifications come before the plugins that wrap them. Failing
 * to make the guard or the updater ends the registration with an error, while a missing autostart
 * path only leaves that one plugin out.
 */
#include "desktop/plugins.hpp"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/autostart_file.hpp"
#include "core/base/semver.hpp"
#include "core/base/xdg.hpp"
#include "hoptane/shipped_section.hpp"
#include "product/product.hpp"
#include "shell/context.hpp"
#include "solvaro/login_item/launch_at_login.hpp"

namespace solvaro::desktop {
namespace {

// An empty folder when none can be had: the guard refuses it by name.
std::filesystem::path scope_folder(const core::XdgBase& base) {
  return core::xdg_folder(base).value_or(std::filesystem::path());
}

// The updater from the "hoptane" section the program ships, registered last.
core::Result<void> register_updater(shell::Shell& shell, const std::filesystem::path& app_data_dir,
                                    const std::vector<std::string>& args, const core::net::ClientFactory& http,
                                    Plugins& plugins) {
  // A product version that does not parse as semver ends the registration here. The lambda copies
  // the folder path, so it does not depend on the caller's reference.
  hoptane::AppFacts app{std::string(shell::kIdentifier), std::string(shell::kProductName),
                        TRY(core::parse_semver(product::kVersion)), args,
                        [app_data_dir] { return core::Result<std::filesystem::path>(app_data_dir); }, nullptr, http};
  auto port = hoptane::system_installer_port(hoptane::default_installer_folder(app_data_dir));
  plugins.updates = TRY(update::make_updates(hoptane::shipped_section(), std::move(app), std::move(port)));
  // A reference into the Updates object that `plugins` owns, so that object must be in place
  // first. The page's updater plugin and the update commands thus work from the same state.
  update::UpdaterAccess& access = plugins.updates->access;
  plugins.updater = std::make_unique<hoptane::UpdaterPlugin>(
      plugins.updates->plugin, access.app, hoptane::InstallEnvironment{access.bundle, access.port, access.system_root});
  shell.bridge().add_plugin(std::string(hoptane::kPluginName), *plugins.updater);
  return {};
}

}  // namespace

// The plugins take the guard and the ports by pointer or reference. Each of these sits behind a
// unique_ptr, so returning Plugins by value leaves their addresses unchanged. Members are
// destroyed in reverse order, so the guard, declared first, goes last.
core::Result<Plugins> register_plugins(shell::Shell& shell, const std::filesystem::path& app_data_dir,
                                       const std::vector<std::string>& args, const core::net::ClientFactory& http) {
  using namespace shell::plugins;
  const std::string identifier(shell::kIdentifier);
  Plugins plugins;
  // With no config or cache base to be had, joining the empty path and the identifier gives the
  // identifier alone, a relative path.
  plugins.guard = std::make_unique<shell::acl::PathGuard>(TRY(shell::acl::PathGuard::create({
      .app_config = scope_folder(core::kXdgConfig) / identifier,
      .app_data = app_data_dir,
      .app_local_data = app_data_dir,
      .app_cache = scope_folder(core::kXdgCache) / identifier,
      .app_log = shell::log_dir(app_data_dir),
      .web_view_data = shell::web_view_data_dir(app_data_dir),
  })));
  // Holds the shell by reference, so the ports that receive it must not use it after the shell is
  // gone.
  auto post = [&shell](std::function<void()> task) { shell.post(std::move(task)); };
  auto& bridge = shell.bridge();

  plugins.opener = std::make_unique<OpenerPlugin>(spawn_detached, plugins.guard.get());
  bridge.add_plugin("opener", *plugins.opener);
  // The handler keeps a plain pointer to the opener, and drops the result because a navigation has
  // no caller waiting for an answer.
  shell.on_external_navigation(
      [opener = plugins.opener.get()](std::string uri) { (void)opener->open_external(uri); });

  plugins.dialogs = desktop_dialogs(post);
  plugins.dialog = std::make_unique<DialogPlugin>(*plugins.dialogs, *plugins.guard);
  bridge.add_plugin("dialog", *plugins.dialog);

  plugins.os = std::make_unique<OsPlugin>();
  bridge.add_plugin("os", *plugins.os);

  plugins.fs = std::make_unique<FsPlugin>(*plugins.guard);
  bridge.add_plugin("fs", *plugins.fs);

  // The factory comes from run, which builds it with the program's quit token.
  plugins.http = std::make_unique<HttpPlugin>(HttpLimits{}, HttpScopes{}, shell::TaskThreads::spawn_thread, http);
  bridge.add_plugin("http", *plugins.http);

  plugins.disto = lasertap::build_laser_plugin(shell);
  bridge.add_plugin(std::string(lasertap::kPluginName), *plugins.disto);

  plugins.notifications = desktop_notifications(post, std::string(shell::kProductName));
  plugins.notification = std::make_unique<NotificationPlugin>(*plugins.notifications, shell);
  bridge.add_plugin("notification", *plugins.notification);

  // The entry this plugin writes starts the program hidden.
  const std::vector<std::string> launch_args{"--hidden"};
  // Uses the same name and variables as check_login_item, so both mean the same entry file.
  auto entry =
      core::autostart_entry_path(shell::kProductName, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  auto program = login_item::running_program_path();
  // If either path is unknown, plugins.autostart stays null, nothing is registered under
  // "autostart", and the start goes on.
  if (entry && program) {
    plugins.autostart = std::make_unique<AutostartPlugin>(*entry, std::string(shell::kProductName),
                                                          autostart_command_line(*program, launch_args));
    bridge.add_plugin("autostart", *plugins.autostart);
  }
  TRY(register_updater(shell, app_data_dir, args, http, plugins));
  return plugins;
}

}  // namespace solvaro::desktop
