// The page's launch-at-login plugin ("plugin:autostart|…"): the XDG
// autostart entry of the product, which the session starts at login.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/json/command_args.hpp"
#include "shell/bridge.hpp"

namespace shell::plugins {

// The entry's command line: the program's path in double quotes, then each
// launch argument after a space ("\"/opt/solvaro/solvaro\" --hidden").
[[nodiscard]] std::string autostart_command_line(const std::filesystem::path& program,
                                                 std::span<const std::string> args);

class AutostartPlugin final : public CommandHandler {
 public:
  // `entry` is the desktop file; `name` its Name; `command_line` its Exec.
  AutostartPlugin(std::filesystem::path entry, std::string name, std::string command_line)
      : entry_(std::move(entry)), name_(std::move(name)), command_line_(std::move(command_line)) {}

  // is_enabled → whether the entry exists; enable → writes it (replacing
  // what was there); disable → removes it. Both answer null.
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

 private:
  using Payload = core::json::Payload;
  core::Result<std::string> is_enabled(std::string_view, const Payload&);
  core::Result<std::string> enable(std::string_view, const Payload&);
  core::Result<std::string> disable(std::string_view, const Payload&);

  std::filesystem::path entry_;
  std::string name_;
  std::string command_line_;
};

}  // namespace shell::plugins
