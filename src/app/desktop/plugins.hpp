// The shell plugins the page may call ("plugin:<name>|<command>"), owned for
// the life of the shell and registered in the one fixed order.
#pragma once

#include <memory>

#include "lasertap/plugin.hpp"
#include "shell/app_shell.hpp"

namespace solvaro::desktop {

struct Plugins {
  std::unique_ptr<lasertap::DistoPlugin> disto;
};

// Builds the plugins and registers them with the shell's bridge, in order:
// logging, opener, dialog, os, fs, http, disto, notification, autostart,
// updater. Logging is set up before the shell exists (see run).
Plugins register_plugins(shell::Shell& shell);

}  // namespace solvaro::desktop
