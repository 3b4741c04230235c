// The page's operating-system plugin ("plugin:os|…"): facts about the
// machine, all answered at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json/command_args.hpp"
#include "shell/bridge.hpp"

namespace shell::plugins {

// The language tag of a POSIX locale name ("en_GB.UTF-8" → "en-GB"), or none
// for the C locale and an empty name.
[[nodiscard]] std::optional<std::string> locale_tag(std::string_view posix_locale);

class OsPlugin final : public CommandHandler {
 public:
  // platform "linux", os_type "linux", family "unix", exe_extension "",
  // arch and version from uname, locale from the environment (or null).
  void invoke(std::string_view command, std::string args_json, Reply reply) override;

 private:
  using Payload = core::json::Payload;
  core::Result<std::string> platform(std::string_view, const Payload&);
  core::Result<std::string> family(std::string_view, const Payload&);
  core::Result<std::string> exe_extension(std::string_view, const Payload&);
  core::Result<std::string> arch(std::string_view, const Payload&);
  core::Result<std::string> version(std::string_view, const Payload&);
  core::Result<std::string> locale(std::string_view, const Payload&);
};

}  // namespace shell::plugins
