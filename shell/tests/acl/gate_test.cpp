/*
 * Checks the permission gate from the outside, by sending calls through a real Bridge whose
 * handlers merely echo. An answer that echoes the command proves the call reached a handler; a
 * refusal must carry the ACL text instead.
 */
#include "shell/acl/gate.hpp"

#include <gtest/gtest.h>

#include "shell/context.hpp"

namespace shell::acl {
namespace {

// Answers every call with the command it was given.
struct Echo : CommandHandler {
  void invoke(std::string_view command, std::string, Reply reply) override {
    reply("\"" + std::string(command) + "\"");
  }
};

TEST(PermissionGate, TheBridgeRefusesUngrantedPluginCommandsWithTheAclText) {
  Echo commands, window, disto, hoptane;
  Bridge bridge(commands, std::string(kAppOrigin));
  bridge.add_plugin("window", window);
  bridge.add_plugin("disto", disto);
  bridge.add_plugin("hoptane", hoptane);
  bridge.set_plugin_gate(permission_gate());

  const std::string page = std::string(kAppOrigin) + "/index.html";
  const auto call = [&](const char* command) {
    // Preset, so that a call which is never answered fails the comparisons below.
    Outcome outcome = std::unexpected("no answer");
    bridge.dispatch({"main", page, true}, {command, "{}"}, [&](Outcome o) { outcome = std::move(o); });
    return outcome;
  };
  // A plugin's handler sees just the part after the bar, "start", while the program's own handler
  // sees the whole name.
  EXPECT_EQ(call("plugin:disto|start"), "\"start\"");
  EXPECT_EQ(call("plugin:window|inner_size"), "\"inner_size\"");
  EXPECT_EQ(call("plugin:window|set_size"),
            std::unexpected("Command plugin:window|set_size not allowed by ACL"));
  EXPECT_EQ(call("plugin:hoptane|check"), std::unexpected("Command plugin:hoptane|check not allowed by ACL"));
  EXPECT_EQ(call("tray_show_new_leads"), "\"tray_show_new_leads\"");  // the program's own commands pass
}

}  // namespace
}  // namespace shell::acl
