/*
 * Settles at compile time whether this is a development build, and gives the commands their on/off
 * check, which reads only the `enabled` field, and their info-level console line.
 */
#include "solvaro/gcs/gcs_explorer.hpp"

#include "core/base/log.hpp"

namespace solvaro::gcs {

bool development_build() {
#ifdef SOLVARO_DEV_TOOLS
  return true;
#else
  return false;
#endif
}

core::Result<void> GcsExplorer::gate() const {
  if (!enabled) return core::fail(core::ErrorKind::refused, std::string(kReleaseBuildRefusal));
  return {};
}

void GcsExplorer::say(std::string_view line) const {
  core::console_line(*out, "solvaro::gcs", spdlog::level::info, line);
}

}  // namespace solvaro::gcs
