#include "shell/app_info.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "shell/context.hpp"

namespace shell {

void AppInfoPlugin::invoke(std::string_view command, std::string, Reply reply) {
  // The texts are plain ASCII, so quoting them makes their JSON.
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kAnswers{{
      {"name", kProductName},
      {"version", kVersion},
      {"identifier", kIdentifier},
  }};
  for (auto [name, value] : kAnswers) {
    if (name == command) return reply(fmt::format("\"{}\"", value));
  }
  reply(std::unexpected(fmt::format("Command plugin:app|{} not found", command)));
}

}  // namespace shell
