// The tray menu as data, the texts that follow the new-lead count, and what
// each menu item does. The platform back end draws whatever these say.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace solvaro::tray {

inline constexpr std::string_view kTrayIconId = "main";

inline constexpr std::string_view kLeadsItem = "tray_leads";
inline constexpr std::string_view kShowItem = "tray_show";
inline constexpr std::string_view kHideItem = "tray_hide";
inline constexpr std::string_view kCheckForUpdatesItem = "check_for_updates";
inline constexpr std::string_view kQuitItem = "tray_quit";

// Events sent to every listener of the page, payload null.
inline constexpr std::string_view kOpenLeadsEvent = "tray:open-leads";
inline constexpr std::string_view kCheckForUpdatesEvent = "menu:check-for-updates";

// A failed "menu:check-for-updates" is logged at Error under this target.
inline constexpr std::string_view kUpdateLogTarget = "solvaro_lib::update";

enum class EntryKind { Item, Separator };

// One menu entry; a separator has neither id nor label.
struct MenuEntry {
  EntryKind kind;
  std::string_view id;
  std::string_view label;
};

// Every item is enabled and has no accelerator.
inline constexpr std::array<MenuEntry, 7> kTrayMenu{{
    {EntryKind::Item, kLeadsItem, "Open Leads"},
    {EntryKind::Item, kShowItem, "Show Window"},
    {EntryKind::Item, kHideItem, "Hide Window"},
    {EntryKind::Separator, {}, {}},
    {EntryKind::Item, kCheckForUpdatesItem, "Check for Updates…"},
    {EntryKind::Separator, {}, {}},
    {EntryKind::Item, kQuitItem, "Quit Solvaro"},
}};

// "Solvaro", "Solvaro: 1 new lead", "Solvaro: N new leads".
[[nodiscard]] std::string tray_tooltip(std::uint32_t count);

// "Open Leads", or "Open Leads (N new)" while there are new leads.
[[nodiscard]] std::string leads_item_title(std::uint32_t count);

// What the tray's own menu handler does for an item.
enum class TrayAction {
  Nothing,
  ShowWindow,
  HideWindow,          // a failure is ignored
  Quit,                // exit code 0
  ShowWindowOpenLeads  // show the window, then send "tray:open-leads"
};

[[nodiscard]] TrayAction tray_menu_action(std::string_view item_id);

// The application-wide menu handler: the event to send for an item, if any.
// Only "check_for_updates" has one; the tray handler leaves it alone.
[[nodiscard]] std::optional<std::string_view> global_menu_event(std::string_view item_id);

// The Error line logged when "menu:check-for-updates" could not be sent.
[[nodiscard]] std::string check_for_updates_unreachable(std::string_view cause);

}  // namespace solvaro::tray
