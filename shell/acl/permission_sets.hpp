// The permission manifests of this program's own plugins ("disto" and
// "hoptane"): for every command a permission "allow-<command>" and one
// "deny-<command>" (underscores written as hyphens), and the set "default".
// The program's capability (permission_tables) grants from these as it
// chooses; a gate made from one set grants exactly that set, as a program
// whose capability named "<plugin>:<set>" would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "shell/bridge.hpp"

namespace shell::acl {

// The commands "<plugin>:<name>" allows, where the name is a set ("default")
// or one permission; a deny permission allows none. "Permission <plugin>:<name>
// not found" for anything else.
[[nodiscard]] core::Result<std::vector<std::string>> allowed_commands(std::string_view plugin, std::string_view name);

// A plugin gate granting the window "main" the commands "<plugin>:<name>"
// allows and refusing every other plugin command with the tables' text.
[[nodiscard]] core::Result<PluginGate> permission_set_gate(std::string_view plugin, std::string_view name);

}  // namespace shell::acl
