/*
 * Answers the plugin's commands: invoke checks the name and arguments, then either answers the
 * desktop status on the spot or hands the request to a job thread. That thread asks the bridge,
 * reads the status, updates the poller as the command requires and replies last. A failed request
 * or unreadable status is answered as an error and leaves the poller untouched.
 */
#include "lasertap/plugin.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/base/log.hpp"
#include "core/json/command_args.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace lasertap {
namespace {

using core::json::Payload;
using core::json::Value;

constexpr std::array<std::string_view, 6> kCommands{"start",   "stop",        "status",
                                                    "trigger", "orientation", "simulate"};

// Reads the command's arguments; for the bridge path, the request's payload.
core::Result<std::string> request_payload(std::string_view command, const Payload& payload) {
  if (command == "orientation") {
    bool on = TRY(core::json::arg<bool>(command, "on", payload));
    return core::json::to_text(Value(core::json::Object{{"on", on}}));
  }
  if (command == "simulate") {
    // The range is not checked, so -1 passes as well as 3.5.
    double distance = TRY(core::json::arg<double>(command, "distanceM", payload));
    return core::json::to_text(Value(core::json::Object{{"distanceM", distance}}));
  }
  return std::string("{}");
}

shell::Outcome answer(const core::Result<DistoStatus>& status) {
  if (!status) return std::unexpected(status.error().message);
  return disto_status_json(*status);
}

}  // namespace

DistoPlugin::DistoPlugin(std::shared_ptr<LaserBridge> bridge, shell::EventSink& events,
                         shell::TaskThreads::Spawn spawn)
    : bridge_(std::move(bridge)),
      poller_(bridge_ ? bridge_ : std::make_shared<UnavailableBridge>(),
              [&events](const DistoStatus& s) { events.emit(kStateEvent, disto_status_json(s)); }),
      jobs_(64, std::move(spawn)) {}

void DistoPlugin::invoke(std::string_view command, std::string args_json, shell::Reply reply) {
  if (std::find(kCommands.begin(), kCommands.end(), command) == kCommands.end()) {
    return reply(std::unexpected(fmt::format("Command plugin:{}|{} not found", kPluginName, command)));
  }
  // Arguments are read before the bridge is tested, so a desktop build rejects bad ones too.
  auto args = core::json::parse_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  auto request = request_payload(command, Payload(std::move(*args)));
  if (!request) return reply(std::unexpected(request.error().message));

  if (!bridge_) return reply(answer(desktop_status()));
  run_with_bridge(std::string(command), std::move(*request), std::move(reply));
}

void DistoPlugin::run_with_bridge(std::string command, std::string request_json, shell::Reply reply) {
  // Shared with the thread, so a call whose thread never starts is still answered.
  auto answer_once = std::make_shared<shell::Reply>(std::move(reply));
  auto started = jobs_.start(
      [this, command = std::move(command), request_json = std::move(request_json), answer_once](std::stop_token) {
        const shell::Reply& reply = *answer_once;
        auto raw = bridge_->request(command, request_json);
        if (!raw) return reply(std::unexpected(raw.error().message));
        auto status = read_disto_status_text(*raw);
        if (!status) return reply(answer(status));

        if (command == "start") {
          // Published first, so a newly started poller cannot send its first refresh ahead of this
          // status.
          poller_.publish_status(*status);
          poller_.start_poller();
        } else if (command == "stop") {
          // The flag is cleared before publishing, so a refresh still under way is dropped; in the
          // other order it could land after the stop status.
          poller_.stop_poller();
          poller_.publish_status(*status);
        } else if (command == "orientation") {
          poller_.publish_status(*status);
        } else if (command == "simulate") {
          // The event carries a fresh "status" answer, while the caller still gets the answer to
          // "simulate".
          poller_.refresh_status();
        }
        reply(answer(status));
      });
  if (!started) {
    core::logger("lasertap")->warn("{}", started.error().message);
    (*answer_once)(std::unexpected(fmt::format("could not start the request: {}", started.error().message)));
  }
}

std::unique_ptr<DistoPlugin> build_laser_plugin(shell::EventSink& events) {
  return std::make_unique<DistoPlugin>(nullptr, events);
}

}  // namespace lasertap
