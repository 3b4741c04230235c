/*
 * Runs a table of commands through the plugin's invoke and compares each reply, where values come
 * back as JSON text with their quotes and an unknown command comes back as an error.
 */
#include "shell/app_info.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace shell {
namespace {

TEST(AppInfo, AnswersTheIdentityAsJsonText) {
  AppInfoPlugin plugin;
  struct Case {
    std::string_view command;
    Outcome outcome;
  };
  for (const auto& c : {Case{"name", Outcome("\"Solvaro\"")}, Case{"version", Outcome("\"1.0.1029\"")},
                        Case{"identifier", Outcome("\"uk.co.halvern.solvaro\"")},
                        Case{"shell_version", Outcome("\"1.0.1029\"")}, Case{"bundle_type", Outcome("null")},
                        Case{"quit", std::unexpected("Command plugin:app|quit not found")}}) {
    // Empty until the callback runs, so a command that never answers fails the comparison too.
    std::optional<Outcome> got;
    plugin.invoke(c.command, "{}", [&](Outcome o) { got = o; });
    EXPECT_EQ(got, c.outcome) << c.command;
  }
}

}  // namespace
}  // namespace shell
