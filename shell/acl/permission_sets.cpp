/*
 * Resolves a permission or set name to plugin commands by looking it up in fixed manifests, and
 * can wrap the result in a gate. A set is expanded into its permissions, and each of these is
 * matched against names built from the manifest's commands. The gate carries the finished command
 * list, so calls no longer consult the manifests.
 */
#include "shell/acl/permission_sets.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include <fmt/format.h>

#include "shell/context.hpp"

namespace shell::acl {
namespace {

// Holds views only, so the arrays behind it must live as long as the program.
struct PluginPermissions {
  std::string_view plugin;
  std::span<const std::string_view> commands;
  std::span<const std::string_view> default_set;  // permission names, in order
};

constexpr std::array<std::string_view, 6> kDistoCommands{"orientation", "simulate", "start",
                                                         "status",      "stop",     "trigger"};
constexpr std::array<std::string_view, 6> kDistoDefault{"allow-start",    "allow-stop",    "allow-status",
                                                        "allow-simulate", "allow-trigger", "allow-orientation"};
constexpr std::array<std::string_view, 4> kHoptaneCommands{"check", "download", "download_and_install", "install"};
constexpr std::array<std::string_view, 4> kHoptaneDefault{"allow-check", "allow-download", "allow-install",
                                                          "allow-download-and-install"};

constexpr std::array<PluginPermissions, 2> kManifests{{
    {"disto", kDistoCommands, kDistoDefault},
    {"hoptane", kHoptaneCommands, kHoptaneDefault},
}};

// For example "download_and_install" becomes "download-and-install", the spelling used in
// permission names.
std::string kebab(std::string_view command) {
  std::string out(command);
  std::ranges::replace(out, '_', '-');
  return out;
}

// The pointer leads into the static table and stays valid; null means the plugin has no manifest.
const PluginPermissions* manifest_of(std::string_view plugin) {
  auto found = std::ranges::find(kManifests, plugin, &PluginPermissions::plugin);
  return found == kManifests.end() ? nullptr : &*found;
}

// The command an "allow-" permission names; none for a deny or an unknown name.
core::Result<std::optional<std::string>> command_allowed_by(const PluginPermissions& manifest,
                                                            std::string_view permission) {
  // A deny name is known but yields no command, while a name that fits neither form is an error.
  for (std::string_view command : manifest.commands) {
    if (permission == "allow-" + kebab(command)) return std::string(command);
    if (permission == "deny-" + kebab(command)) return std::nullopt;
  }
  return core::fail(fmt::format("Permission {}:{} not found", manifest.plugin, permission));
}

}  // namespace

// Commands come back in the manifest's underscore spelling, in the order of the set, ready to
// compare with a called command.
core::Result<std::vector<std::string>> allowed_commands(std::string_view plugin, std::string_view name) {
  const PluginPermissions* manifest = manifest_of(plugin);
  if (manifest == nullptr) return core::fail(fmt::format("Permission {}:{} not found", plugin, name));
  std::vector<std::string> commands;
  const auto add = [&](std::string_view permission) -> core::Result<void> {
    if (std::optional<std::string> command = TRY(command_allowed_by(*manifest, permission))) {
      commands.push_back(std::move(*command));
    }
    return {};
  };
  if (name == "default") {
    for (std::string_view permission : manifest->default_set) TRY(add(permission));
  } else {
    TRY(add(name));
  }
  return commands;
}

// The name is resolved here, so an unknown plugin or permission fails when the gate is made, not
// at the first call.
core::Result<PluginGate> permission_set_gate(std::string_view plugin, std::string_view name) {
  std::vector<std::string> commands = TRY(allowed_commands(plugin, name));
  // The gate owns copies, since the caller's views may end before it does.
  return [plugin = std::string(plugin), commands = std::move(commands)](
             std::string_view called_plugin, std::string_view command, std::string_view window) -> core::Result<void> {
    // Window, plugin and command must all match; any mismatch gets the same refusal text.
    if (window == kMainWindow.label && called_plugin == plugin && std::ranges::find(commands, command) != commands.end())
      return {};
    return core::fail(fmt::format("Command plugin:{}|{} not allowed by ACL", called_plugin, command));
  };
}

}  // namespace shell::acl
