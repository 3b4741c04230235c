// Each module's descriptions of its commands (descriptions/<module>.cpp),
// expanded from the same lists as its slice of the command table; only this
// generator compiles them.
#pragma once

#include <span>

#include "solvaro/command/description.hpp"

namespace solvaro::tools {

std::span<const command::Description> auth_descriptions();
std::span<const command::Description> directory_descriptions();
std::span<const command::Description> gcs_descriptions();
std::span<const command::Description> jobs_descriptions();
std::span<const command::Description> media_descriptions();
std::span<const command::Description> media_ai_descriptions();
std::span<const command::Description> survey_descriptions();
std::span<const command::Description> sync_engine_descriptions();
std::span<const command::Description> tray_descriptions();
std::span<const command::Description> update_descriptions();

}  // namespace solvaro::tools
