// Starting a helper program from an argument vector, never a shell line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/base/result.hpp"

namespace shell::plugins {

using Launch = std::function<core::Result<void>(const std::vector<std::string>& argv)>;

// Starts argv[0] (looked up on PATH) with the rest as its arguments; the
// main loop reaps it when it ends.
[[nodiscard]] core::Result<void> spawn_detached(const std::vector<std::string>& argv);

}  // namespace shell::plugins
