// The push's lines: progress on the engine's standard output, warnings on
// its standard error, each also handed to the log file.
#pragma once

#include <string_view>

#include "core/base/log.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"

namespace solvaro::sync {

inline void say(const SyncEngine& engine, std::string_view line) {
  core::console_line(*engine.sign_in.out, "solvaro::sync", spdlog::level::info, line);
}

inline void warn(const SyncEngine& engine, std::string_view line) {
  core::console_line(*engine.sign_in.err, "solvaro::sync", spdlog::level::warn, line);
}

}  // namespace solvaro::sync
