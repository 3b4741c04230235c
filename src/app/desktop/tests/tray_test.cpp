// The tray of the real program, driven over the session bus the way a desktop
// panel drives it: the seven entries in order, the window shown and hidden
// from the menu, and "Quit Solvaro" ending the process with code 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "program.hpp"
#include "tray_menu_client.hpp"

namespace {

using namespace solvaro::testing;

class Tray : public Program {
 protected:
  void SetUp() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) GTEST_SKIP() << "no session bus for the tray";
    Program::SetUp();
  }

  TrayMenuClient tray() {
    std::optional<TrayMenuClient> found;
    EXPECT_TRUE(eventually([&] { return (found = TrayMenuClient::find()).has_value(); }, 30s)) << err();
    return *found;
  }
};

TEST_F(Tray, MenuHoldsTheSevenEntriesAndAnswersThem) {
  start({"--hidden"});
  ASSERT_TRUE(eventually([&] { return started(); })) << out() << err();
  TrayMenuClient menu = tray();
  if (HasFailure()) return;

  std::vector<std::string> labels;
  for (const MenuEntry& entry : menu.entries()) labels.push_back(entry.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Open Leads", "Show Window", "Hide Window", "-",
                                              "Check for Updates…", "-", "Quit Solvaro"}));
  EXPECT_EQ(menu.title(), "Solvaro");

  ASSERT_TRUE(eventually([] { return window_map_state() == "IsUnMapped"; }, 20s)) << window_map_state();
  ASSERT_TRUE(menu.click("Open Leads"));
  EXPECT_TRUE(eventually([] { return window_map_state() == "IsViewable"; }, 20s)) << window_map_state();
  ASSERT_TRUE(menu.click("Hide Window"));
  EXPECT_TRUE(eventually([] { return window_map_state() == "IsUnMapped"; }, 20s)) << window_map_state();
  ASSERT_TRUE(menu.click("Show Window"));
  EXPECT_TRUE(eventually([] { return window_map_state() == "IsViewable"; }, 20s)) << window_map_state();
  ASSERT_TRUE(menu.click("Check for Updates…"));
  EXPECT_TRUE(running()) << err();

  ASSERT_TRUE(menu.click("Quit Solvaro"));
  EXPECT_EQ(exit_code(), 0) << err();
}

}  // namespace
