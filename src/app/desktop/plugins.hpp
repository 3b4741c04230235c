// The shell plugins the page may call ("plugin:<name>|<command>"), owned for
// the life of the shell and registered in the one fixed order.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "hoptane/plugin.hpp"
#include "lasertap/plugin.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/app_shell.hpp"
#include "shell/plugins/autostart.hpp"
#include "shell/plugins/dialog.hpp"
#include "shell/plugins/fs.hpp"
#include "shell/plugins/http.hpp"
#include "shell/plugins/notification.hpp"
#include "shell/plugins/opener.hpp"
#include "shell/plugins/os.hpp"
#include "solvaro/update/update_host.hpp"

namespace solvaro::desktop {

struct Plugins {
  std::unique_ptr<shell::acl::PathGuard> guard;  // shared by fs and dialog
  std::unique_ptr<shell::plugins::OpenerPlugin> opener;
  std::unique_ptr<shell::plugins::DialogPort> dialogs;
  std::unique_ptr<shell::plugins::DialogPlugin> dialog;
  std::unique_ptr<shell::plugins::OsPlugin> os;
  std::unique_ptr<shell::plugins::FsPlugin> fs;
  std::unique_ptr<shell::plugins::HttpPlugin> http;
  std::unique_ptr<lasertap::DistoPlugin> disto;
  std::unique_ptr<shell::plugins::NotificationPort> notifications;
  std::unique_ptr<shell::plugins::NotificationPlugin> notification;
  std::unique_ptr<shell::plugins::AutostartPlugin> autostart;
  std::unique_ptr<update::Updates> updates;  // the updater's registered state, used by the update commands too
  std::unique_ptr<hoptane::UpdaterPlugin> updater;
};

// Builds the plugins and registers them with the shell's bridge, in order:
// logging, opener, dialog, os, fs, http, disto, notification, autostart,
// updater. Logging is set up before the shell exists (see run). Fails when
// the file scopes cannot be resolved, or with the updater section's message.
// `args` is the command line, as the updater hands it to the installer.
// The HTTP and updater plugins make their clients with `http`.
core::Result<Plugins> register_plugins(shell::Shell& shell, const std::filesystem::path& app_data_dir,
                                       const std::vector<std::string>& args, const core::net::ClientFactory& http);

}  // namespace solvaro::desktop
