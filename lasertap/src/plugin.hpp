// The "disto" plugin: six page commands ("plugin:disto|start", "stop",
// "status", "trigger", "orientation" with `on`, "simulate" with `distanceM`),
// each answering a DistoStatus, and the event "disto://state".
//
// Without a laser bridge (this desktop build) every command answers the
// desktop status at once: no bridge call, no event, no poller thread. With a
// bridge, each request runs on a thread of its own, never the caller's; one
// that cannot get a thread answers its call with the error.
#pragma once

#include <memory>

#include "lasertap/bridge.hpp"
#include "lasertap/poller.hpp"
#include "shell/app_shell.hpp"
#include "shell/bridge.hpp"
#include "shell/task_threads.hpp"

namespace lasertap {

inline constexpr std::string_view kPluginName = "disto";
inline constexpr std::string_view kStateEvent = "disto://state";

class DistoPlugin final : public shell::CommandHandler {
 public:
  // `bridge` is null on a build without a laser bridge. Request threads come
  // from `spawn` and are joined when the plugin goes.
  DistoPlugin(std::shared_ptr<LaserBridge> bridge, shell::EventSink& events,
              shell::TaskThreads::Spawn spawn = shell::TaskThreads::spawn_thread);

  void invoke(std::string_view command, std::string args_json, shell::Reply reply) override;

  // The plugin's managed state.
  Poller& poller() { return poller_; }

 private:
  void run_with_bridge(std::string command, std::string request_json, shell::Reply reply);

  std::shared_ptr<LaserBridge> bridge_;
  Poller poller_;
  shell::TaskThreads jobs_;  // after the poller: joined before it goes
};

// The plugin as this build registers it: no laser bridge.
std::unique_ptr<DistoPlugin> build_laser_plugin(shell::EventSink& events);

}  // namespace lasertap
