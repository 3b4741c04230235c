// The "hoptane" section this application ships in its plugin configuration:
// channel "stable", one templated endpoint, the installer public key, a
// required sidecar with one trust key, and the passive Windows installer.
// Its deployment values come from the updater settings file.
#pragma once

#include "core/json/value.hpp"

namespace hoptane {

core::json::Value shipped_section();

}  // namespace hoptane
