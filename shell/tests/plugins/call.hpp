// Calls a plugin command the way the bridge does and keeps its one answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/bridge.hpp"

namespace shell::testing {

inline std::optional<Outcome> call(CommandHandler& plugin, std::string_view command,
                                   std::string args = "{}") {
  std::optional<Outcome> got;
  plugin.invoke(command, std::move(args), [&](Outcome o) {
    if (!got) got = std::move(o);
  });
  return got;
}

inline Outcome ok(std::string json) {
  return Outcome(std::move(json));
}
inline Outcome refused(std::string message) {
  return std::unexpected(std::move(message));
}

}  // namespace shell::testing
