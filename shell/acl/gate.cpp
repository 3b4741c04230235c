/*
 * Turns the bridge's plugin, command and window into one authorize call and passes on only its
 * verdict, not the scopes.
 */
#include "shell/acl/gate.hpp"

#include <fmt/format.h>

#include "shell/acl/permission_tables.hpp"

namespace shell::acl {

PluginGate permission_gate() {
  return
      [](std::string_view plugin, std::string_view command, std::string_view window) -> core::Result<void> {
        TRY(authorize(fmt::format("plugin:{}|{}", plugin, command), window, Origin::App));
        return {};
      };
}

}  // namespace shell::acl
