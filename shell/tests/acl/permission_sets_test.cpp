/*
 * Tests how a named permission set turns into a list of commands, and how a gate built from such a
 * set answers. The gate grants a call when plugin, command and window all fit, and otherwise
 * refuses with the ACL text.
 */
#include "shell/acl/permission_sets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell::acl {
namespace {

using Commands = std::vector<std::string>;

TEST(PermissionSets, EachNameAllowsItsCommands) {
  struct Case {
    std::string plugin, name;
    Commands allowed;
  };
  // The lists are compared in order. "deny-check" is a known name that allows nothing, which
  // differs from an unknown name: that is an error.
  const std::vector<Case> cases = {
      {"hoptane", "default", {"check", "download", "install", "download_and_install"}},
      {"disto", "default", {"start", "stop", "status", "simulate", "trigger", "orientation"}},
      {"hoptane", "allow-download-and-install", {"download_and_install"}},
      {"hoptane", "deny-check", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(allowed_commands(c.plugin, c.name).value(), c.allowed) << c.name;
  // Names must match exactly: an underscore for a hyphen or a capital letter makes them unknown.
  for (const auto& [plugin, name] : {std::pair{"hoptane", "allow-download_and_install"}, std::pair{"hoptane", "Default"},
                                     std::pair{"http", "default"}}) {
    EXPECT_EQ(allowed_commands(plugin, name).error().message,
              std::string("Permission ") + plugin + ":" + name + " not found");
  }
}

TEST(PermissionSets, AGateOfTheDefaultSetGrantsTheMainWindowExactlyThoseCommands) {
  const PluginGate gate = permission_set_gate("hoptane", "default").value();
  for (const char* command : {"check", "download", "install", "download_and_install"}) {
    EXPECT_TRUE(gate("hoptane", command, "main")) << command;
  }
  // Turns a grant into text too, so an unexpected one shows up as a plain mismatch.
  const auto refusal = [&](std::string_view plugin, std::string_view command, std::string_view window) {
    auto outcome = gate(plugin, command, window);
    return outcome ? std::string("granted") : outcome.error().message;
  };
  EXPECT_EQ(refusal("hoptane", "check", "other"), "Command plugin:hoptane|check not allowed by ACL");
  EXPECT_EQ(refusal("hoptane", "Check", "main"), "Command plugin:hoptane|Check not allowed by ACL");
  EXPECT_EQ(refusal("disto", "start", "main"), "Command plugin:disto|start not allowed by ACL");
}

}  // namespace
}  // namespace shell::acl
