/*
 * Checks the tray's fixed menu, the actions its ids lead to, and how a count of new leads reaches
 * the icon. show_new_leads takes the pictures prepared by new_tray_state and passes picture,
 * tooltip and title, in that order, to a TrayIconPort. A recording fake stands in for the
 * platform's icon, so the tests compare the exact sequence of calls, also when one of them fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tests/error_of.hpp"
#include "solvaro/tray/new_leads.hpp"
#include "solvaro/tray/tray_menu.hpp"

namespace solvaro::tray {
namespace {

using core::testing::error_of;

TEST(TrayMenu, HoldsTheSevenEntriesInOrder) {
  std::vector<std::string> seen;
  // Separators are reduced to "---", so their places in the menu are checked but not their ids or
  // labels.
  for (const MenuEntry& e : kTrayMenu)
    seen.push_back(e.kind == EntryKind::Separator ? "---" : std::string(e.id) + "=" + std::string(e.label));
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "tray_leads=Open Leads", "tray_show=Show Window", "tray_hide=Hide Window", "---",
                      "check_for_updates=Check for Updates…", "---", "tray_quit=Quit Solvaro"}));
}

TEST(TrayMenu, ItemsDoWhatTheirIdsSay) {
  EXPECT_EQ(tray_menu_action("tray_show"), TrayAction::ShowWindow);
  EXPECT_EQ(tray_menu_action("tray_hide"), TrayAction::HideWindow);
  EXPECT_EQ(tray_menu_action("tray_quit"), TrayAction::Quit);
  EXPECT_EQ(tray_menu_action("tray_leads"), TrayAction::ShowWindowOpenLeads);
  // "Check for Updates…" is answered only by the application-wide handler.
  EXPECT_EQ(tray_menu_action("check_for_updates"), TrayAction::Nothing);
  EXPECT_EQ(global_menu_event("check_for_updates"), "menu:check-for-updates");
  // Ids that the tray acts on itself must give no application-wide event, or one click would be
  // answered twice.
  for (const char* other : {"tray_leads", "tray_show", "tray_quit", "", "unknown"})
    EXPECT_EQ(global_menu_event(other), std::nullopt) << other;
  EXPECT_EQ(check_for_updates_unreachable("window gone"),
            "Check for Updates… could not reach the window: window gone");
}

// Records what the tray was told, and can fail at one call.
struct FakeIcon : TrayIconPort {
  std::vector<std::string> calls;
  std::string fail_on;

  core::Result<void> record(std::string call) {
    // Every string starts with the empty string, so without the second test an icon with no
    // fail_on set would fail at its first call.
    const bool fails = call.starts_with(fail_on) && !fail_on.empty();
    // The call is recorded even when it is about to fail, so a test can see where the sequence
    // stopped.
    calls.push_back(std::move(call));
    if (fails) return core::fail("platform said no");
    return {};
  }
  core::Result<void> set_picture(const RgbaImage& p) override {
    // Only a single clear pixel counts as plain, so this fake fits the 1×1 picture of the tests
    // and would call a larger plain one badged.
    return record(p.rgba == std::vector<std::uint8_t>{0, 0, 0, 0} ? "picture:plain" : "picture:badged");
  }
  core::Result<void> set_tooltip(std::string_view t) override { return record("tooltip:" + std::string(t)); }
  core::Result<void> set_leads_title(std::string_view t) override {
    return record("title:" + std::string(t));
  }
};

struct LeadsCase {
  std::uint32_t count;
  std::vector<std::string> with_icon;
};

class ShowNewLeads : public testing::TestWithParam<LeadsCase> {};

TEST_P(ShowNewLeads, UpdatesPictureTooltipAndTitle) {
  const LeadsCase& c = GetParam();
  const TrayState state = new_tray_state(RgbaImage{{0, 0, 0, 0}, 1, 1});  // 1×1: the badge covers it

  FakeIcon icon;
  ASSERT_TRUE(show_new_leads(&state, &icon, c.count));
  EXPECT_EQ(icon.calls, c.with_icon);

  // Without a window icon the picture never changes; the texts still follow.
  FakeIcon bare;
  const TrayState no_icon = new_tray_state(std::nullopt);
  ASSERT_TRUE(show_new_leads(&no_icon, &bare, c.count));
  // The expected list starts with the picture call, and skipping that entry leaves the tooltip and
  // the title.
  EXPECT_EQ(bare.calls, std::vector<std::string>(c.with_icon.begin() + 1, c.with_icon.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShowNewLeads,
    testing::Values(
        LeadsCase{0, {"picture:plain", "tooltip:Solvaro", "title:Open Leads"}},
        LeadsCase{1, {"picture:badged", "tooltip:Solvaro: 1 new lead", "title:Open Leads (1 new)"}},
        LeadsCase{12, {"picture:badged", "tooltip:Solvaro: 12 new leads", "title:Open Leads (12 new)"}}));

TEST(ShowNewLeads, FailuresNameTheMissingPartOrPassThePlatformText) {
  const TrayState state = new_tray_state(std::nullopt);
  FakeIcon icon;
  EXPECT_EQ(error_of(show_new_leads(nullptr, &icon, 3)), "The tray isn't set up");
  EXPECT_EQ(error_of(show_new_leads(&state, nullptr, 3)), "The tray icon is missing");

  icon.fail_on = "tooltip";
  EXPECT_EQ(error_of(show_new_leads(&state, &icon, 3)), "platform said no");
  // The state has no icon, so the tooltip is the first call, and its failure ends the sequence.
  EXPECT_EQ(icon.calls, std::vector<std::string>{"tooltip:Solvaro: 3 new leads"});  // title never set
}

TEST(TrayState, KeepsThePlainPictureAndABadgedCopyOfTheSameSize) {
  const RgbaImage icon{std::vector<std::uint8_t>(32 * 32 * 4, 0), 32, 32};
  const TrayState state = new_tray_state(icon);
  EXPECT_EQ(state.base_icon, icon);
  ASSERT_TRUE(state.badged_icon);
  // The badge is drawn on the unchanged base picture, so badging the same pixels here must give
  // identical bytes.
  EXPECT_EQ(state.badged_icon->rgba, badge_icon(icon.rgba, 32, 32));
  EXPECT_EQ(state.badged_icon->width, 32u);
  EXPECT_EQ(state.badged_icon->height, 32u);
  EXPECT_FALSE(new_tray_state(std::nullopt).base_icon);
}

}  // namespace
}  // namespace solvaro::tray
