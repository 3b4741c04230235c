// The bridge's plugin gate over the permission tables. The bridge has already
// held the call to the top frame of "main" on the app's own origin.
#pragma once

#include "shell/bridge.hpp"

namespace shell::acl {

[[nodiscard]] PluginGate permission_gate();

}  // namespace shell::acl
