/*
 * Tests the built-in grant tables: who may call what, and which scopes come with the answer. A
 * call is authorised by its full key, its window and its origin; a grant returns the command's own
 * scopes and the plugin's global scope, which the path and address checks then work from. Several
 * tests pin exact counts, so a change to the tables has to be matched here.
 */
#include "shell/acl/permission_tables.hpp"

#include <gtest/gtest.h>

namespace shell::acl {
namespace {

// One call and its expected answer; `key` is the full "plugin:name|command" text.
struct CallCase {
  const char* key;
  const char* window;
  Origin origin;
  bool granted;
};

class Authorize : public testing::TestWithParam<CallCase> {};

// A refusal must quote the key as it was given, even when the key is malformed.
TEST_P(Authorize, GrantsOnlyListedCommandsToMainFromTheAppOrigin) {
  const CallCase& c = GetParam();
  const auto scopes = authorize(c.key, c.window, c.origin);
  if (c.granted) {
    EXPECT_TRUE(scopes) << c.key;
  } else {
    ASSERT_FALSE(scopes) << c.key;
    EXPECT_EQ(scopes.error().message, std::string("Command ") + c.key + " not allowed by ACL");
  }
}

// The first three rows vary one thing at a time: the same command is granted to "main" from the
// app, but refused to another window or a remote origin. The last five are misshapen keys: no
// command, no plugin name, no "plugin:" prefix, a second bar, and the wrong case.
INSTANTIATE_TEST_SUITE_P(Cases, Authorize,
                         testing::Values(CallCase{"plugin:disto|start", "main", Origin::App, true},
                                         CallCase{"plugin:disto|start", "other", Origin::App, false},
                                         CallCase{"plugin:disto|start", "main", Origin::Remote, false},
                                         CallCase{"plugin:hoptane|check", "main", Origin::App,
                                                  false},  // updates go through commands
                                         CallCase{"plugin:log|log", "main", Origin::App, false},
                                         CallCase{"plugin:window|inner_size", "main", Origin::App, true},
                                         CallCase{"plugin:window|set_size", "main", Origin::App, false},
                                         CallCase{"plugin:window|hide", "main", Origin::App, false},
                                         CallCase{"plugin:autostart|enable", "main", Origin::App, true},
                                         CallCase{"plugin:fs|remove", "main", Origin::App, false},
                                         CallCase{"plugin:fs|write_file", "main", Origin::App, true},
                                         CallCase{"plugin:http|fetch", "main", Origin::App, true},
                                         CallCase{"plugin:disto", "main", Origin::App, false},
                                         CallCase{"plugin:|start", "main", Origin::App, false},
                                         CallCase{"disto|start", "main", Origin::App, false},
                                         CallCase{"plugin:disto|start|x", "main", Origin::App, false},
                                         CallCase{"plugin:DISTO|start", "main", Origin::App, false}));

TEST(Authorize, HandsEachGrantsCommandScopeAndThePluginsGlobalScope) {
  const auto exists = authorize("plugin:fs|exists", "main", Origin::App);
  ASSERT_TRUE(exists);
  // A grant without a scope adds no entry, so the list is shorter than the number of grants.
  ASSERT_EQ(exists->command.size(), 1u);  // two grants, one of them scoped
  ASSERT_EQ(exists->command[0].allow.size(), 1u);
  EXPECT_EQ(exists->command[0].allow[0].pattern, "$APPDATA/apns_token");
  EXPECT_EQ(exists->global.allow.size(), 15u);
  ASSERT_EQ(exists->global.deny.size(), 2u);
  // Denials travel with the global scope, so each call to this plugin receives them along with the
  // allowed patterns.
  EXPECT_EQ(exists->global.deny[0].pattern, "$APPLOCALDATA/EBWebView/**");

  const auto read = authorize("plugin:fs|read_file", "main", Origin::App);
  ASSERT_TRUE(read);
  // An empty list is a valid answer: the command is granted and only the global scope applies.
  EXPECT_TRUE(read->command.empty());

  // Each of these commands carries the full address list itself, and the plugin has no global one,
  // so a command that lost its scope would have nothing left to allow.
  for (const char* http : {"plugin:http|fetch", "plugin:http|fetch_cancel", "plugin:http|fetch_send",
                           "plugin:http|fetch_read_body", "plugin:http|fetch_cancel_body"}) {
    const auto scopes = authorize(http, "main", Origin::App);
    ASSERT_TRUE(scopes && scopes->command.size() == 1u) << http;
    EXPECT_EQ(scopes->command[0].allow.size(), 12u) << http;
    EXPECT_TRUE(scopes->global.allow.empty()) << http;
  }

  const auto opener = authorize("plugin:opener|open_url", "main", Origin::App);
  ASSERT_TRUE(opener);
  EXPECT_EQ(opener->global.allow.size(), 4u);
  // A granted command may come with no global scope at all.
  EXPECT_TRUE(authorize("plugin:os|platform", "main", Origin::App)->global.allow.empty());
}

TEST(GrantedCommands, NumberScopesOneToSevenInTheOrderTheyAreMet) {
  std::vector<std::pair<std::string, int>> scoped;
  for (const Grant& g : granted_commands())
    if (g.scope != 0) scoped.emplace_back(std::string(g.plugin) + "|" + std::string(g.command), g.scope);
  // The numbers follow the order of the grants, so inserting a scoped grant in the middle shifts
  // those after it.
  EXPECT_EQ(scoped, (std::vector<std::pair<std::string, int>>{{"fs|exists", 1},
                                                              {"fs|read_text_file", 2},
                                                              {"http|fetch", 3},
                                                              {"http|fetch_cancel", 4},
                                                              {"http|fetch_send", 5},
                                                              {"http|fetch_read_body", 6},
                                                              {"http|fetch_cancel_body", 7}}));
  // A number past the last scope gives an empty scope rather than an error.
  EXPECT_TRUE(command_scope(8).allow.empty());
}

}  // namespace
}  // namespace shell::acl
