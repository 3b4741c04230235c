// The updater plugin "hoptane" as the page would reach it: four commands,
// "check", "download", "install" and "download_and_install", each run as a
// task of its own. "check" keeps the `Update` it finds in the calling web
// view's resource table; "download" keeps the verified bytes there too;
// "install" takes both; the download commands report progress over the
// page's `onEvent` channel. The program's permission tables grant none of
// these commands to any window: the web interface uses the application's
// own update commands.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "hoptane/installer.hpp"
#include "hoptane/plugin_state.hpp"
#include "shell/bridge.hpp"
#include "shell/task_threads.hpp"

namespace hoptane {

inline constexpr std::string_view kPluginName = "hoptane";

// The verified installer "download" keeps for "install".
struct DownloadedBytes {
  std::vector<std::uint8_t> bytes;
};

class UpdaterPlugin final : public shell::WebViewPlugin {
 public:
  // `state`, `app` and the environment's port outlive the plugin.
  UpdaterPlugin(const UpdaterState& state, const AppFacts& app, InstallEnvironment install,
                shell::TaskThreads::Spawn spawn = shell::TaskThreads::spawn_thread);

  // One of the four names, matched exactly, starts its task; any other is
  // answered as an unknown command.
  void invoke(const shell::CallerView& view, std::string_view command, std::string args_json,
              shell::Reply reply) override;

 private:
  const UpdaterState& state_;
  const AppFacts& app_;
  InstallEnvironment install_;
  shell::TaskThreads tasks_;  // last: joined before the members above go
};

}  // namespace hoptane
