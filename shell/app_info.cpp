#include "shell/app_info.hpp"

#include <fmt/format.h>

#include <array>
#include <utility>

#include "product/product.hpp"
#include "shell/context.hpp"

namespace shell {

void AppInfoPlugin::invoke(std::string_view command, std::string, Reply reply) {
  // The texts are plain ASCII, so quoting them makes their JSON. The shell is
  // part of this program, so its version is the program's; the program runs
  // unpackaged here, so it has no bundle type.
  const std::array<std::pair<std::string_view, std::string>, 5> kAnswers{{
      {"name", fmt::format("\"{}\"", kProductName)},
      {"version", fmt::format("\"{}\"", product::kVersion)},
      {"identifier", fmt::format("\"{}\"", kIdentifier)},
      {"shell_version", fmt::format("\"{}\"", product::kVersion)},
      {"bundle_type", "null"},
  }};
  for (const auto& [name, value] : kAnswers) {
    if (name == command) return reply(value);
  }
  reply(std::unexpected(fmt::format("Command plugin:app|{} not found", command)));
}

}  // namespace shell
