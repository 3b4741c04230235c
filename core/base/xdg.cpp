/*
 * Resolves a base folder in two steps: one overload reads the environment on each call, the other
 * decides from the strings it is given and touches no outside state.
 */
#include "core/base/xdg.hpp"

#include <cstdlib>

namespace core {

std::optional<std::filesystem::path> xdg_folder(const XdgBase& base, const char* value, const char* home) {
  const auto absolute = [](const char* text) { return text != nullptr && text[0] == '/'; };
  if (absolute(value)) return std::filesystem::path(value);
  if (absolute(home)) return std::filesystem::path(home) / base.below_home;
  return std::nullopt;
}

std::optional<std::filesystem::path> xdg_folder(const XdgBase& base) {
  return xdg_folder(base, std::getenv(base.variable), std::getenv("HOME"));
}

}  // namespace core
