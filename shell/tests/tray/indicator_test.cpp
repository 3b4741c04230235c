/*
 * Drives a real tray indicator: building its menu, choosing items by id, relabelling them,
 * changing the picture and refusing bad options. Each case builds its own indicator and skips
 * where there is no display. The cases that choose items pass a callback that records the ids in a
 * local vector, which shows what was answered and in what order.
 */
#include "shell/tray/indicator.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace shell::tray {
namespace {

// The two {} entries carry no id, yet this menu must be accepted, so they do not count as an id
// that appears twice.
const std::vector<MenuItem> kMenu{{"tray_leads", "Open Leads"},
                                  {"tray_show", "Show Window"},
                                  {"tray_hide", "Hide Window"},
                                  {},
                                  {"check_for_updates", "Check for Updates…"},
                                  {},
                                  {"tray_quit", "Quit Solvaro"}};

// Runs only where there is a display (ctest runs this suite under Xvfb).
std::unique_ptr<Indicator> make(IndicatorOptions options) {
  auto indicator = Indicator::create(std::move(options));
  if (!indicator && indicator.error().message == "The tray needs a display") return nullptr;
  // Any failure other than a missing display is recorded here. The null returned after it makes
  // the caller skip, but the test still counts as failed.
  EXPECT_TRUE(indicator) << indicator.error().message;
  return indicator ? std::move(*indicator) : nullptr;
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself. Callers wrap the options in parentheses, or the commas inside the braces would split
// them into several macro arguments.
#define MAKE_OR_SKIP(var, options) \
  auto var = make(options);        \
  if (!var) GTEST_SKIP() << "no display for the tray";

TEST(TrayIndicator, BuildsTheMenuInOrderAndReportsChosenItems) {
  std::vector<std::string> chosen;
  MAKE_OR_SKIP(tray, (IndicatorOptions{"main", "Solvaro", kMenu, std::nullopt, "tray_show",
                                       [&](std::string_view id) { chosen.emplace_back(id); }}));
  EXPECT_EQ(tray->menu(), kMenu);

  ASSERT_TRUE(tray->activate("tray_leads"));
  ASSERT_TRUE(tray->activate("tray_quit"));
  EXPECT_EQ(chosen, (std::vector<std::string>{"tray_leads", "tray_quit"}));
  EXPECT_EQ(tray->activate("nope").error().message, "menu item nope is not in the menu");

  ASSERT_TRUE(tray->set_item_label("tray_leads", "Open Leads (12 new)"));
  EXPECT_EQ(tray->menu()[0], (MenuItem{"tray_leads", "Open Leads (12 new)"}));
  EXPECT_FALSE(tray->set_item_label("tray_nothing", "x"));
  tray->set_title("Solvaro: 12 new leads");
}

// The menu's answer runs inside GTK's signal emission: what it throws must
// stay on our side, and the menu keeps working.
TEST(TrayIndicator, AnItemWhoseAnswerThrowsLeavesTheMenuWorking) {
  std::vector<std::string> chosen;
  MAKE_OR_SKIP(
      tray, (IndicatorOptions{"main", "Solvaro", kMenu, std::nullopt, "tray_show", [&](std::string_view id) {
                                if (id == "tray_leads") throw std::runtime_error("no leads");
                                // An int is no std::exception, so catching only that type would
                                // let this one through.
                                if (id == "tray_hide") throw 42;
                                chosen.emplace_back(id);
                              }}));
  // Choosing still succeeds when the answer throws; the throw comes before the id is recorded, so
  // only tray_show ends up in chosen.
  EXPECT_NO_THROW(EXPECT_TRUE(tray->activate("tray_leads")));
  EXPECT_NO_THROW(EXPECT_TRUE(tray->activate("tray_hide")));
  ASSERT_TRUE(tray->activate("tray_show"));
  EXPECT_EQ(chosen, std::vector<std::string>{"tray_show"});
}

TEST(TrayIndicator, TakesPicturesOfAConsistentSizeOnly) {
  // Four bytes a pixel: 16 * 16 * 4 = 1024 bytes.
  Picture red{std::vector<std::uint8_t>(16 * 16 * 4, 255), 16, 16};
  MAKE_OR_SKIP(tray, (IndicatorOptions{"main", "Solvaro", kMenu, red, "", nullptr}));
  EXPECT_TRUE(tray->set_picture(red));
  EXPECT_TRUE(tray->set_picture(red));
  EXPECT_TRUE(tray->set_picture(red));
  // The data stays at 1024 bytes while 16 * 17 * 4 asks for 1088, so size and data disagree.
  red.height = 17;
  EXPECT_EQ(tray->set_picture(red).error().message, "The tray picture has no usable size");
  EXPECT_FALSE(tray->set_picture(Picture{}));
}

TEST(TrayIndicator, RefusesAMenuItCannotAnswerFor) {
  auto twice = kMenu;
  twice.push_back({"tray_quit", "Again"});
  // Calls create directly, since make would record the expected refusal as a failure; the display
  // check is therefore repeated below.
  auto dup = Indicator::create({"main", "Solvaro", twice, std::nullopt, "", nullptr});
  if (!dup && dup.error().message == "The tray needs a display") GTEST_SKIP() << "no display for the tray";
  ASSERT_FALSE(dup);
  EXPECT_EQ(dup.error().message, "menu item tray_quit appears twice");
  EXPECT_EQ(
      Indicator::create({"main", "Solvaro", kMenu, std::nullopt, "tray_missing", nullptr}).error().message,
      "menu item tray_missing is not in the menu");
}

}  // namespace
}  // namespace shell::tray
