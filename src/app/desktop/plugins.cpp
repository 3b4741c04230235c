#include "desktop/plugins.hpp"

#include <string>

namespace solvaro::desktop {

Plugins register_plugins(shell::Shell& shell) {
  Plugins plugins;
  // Plugins not yet available register here, in this order:
  //   opener, dialog, os, fs (scopes from the context), http      — before disto
  //   notification, autostart (launch arguments ["--hidden"]),
  //   updater "hoptane" and its update state                      — after disto
  plugins.disto = lasertap::build_laser_plugin(shell);
  shell.bridge().add_plugin(std::string(lasertap::kPluginName), *plugins.disto);
  return plugins;
}

}  // namespace solvaro::desktop
