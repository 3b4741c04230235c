/*
 * Words the tray's texts from the lead count and maps menu item ids to what they trigger. The two
 * id lookups are separate: an id that one does not know gives Nothing or no event, so a handler
 * can ignore the other's items.
 */
#include "solvaro/tray/tray_menu.hpp"

#include <fmt/format.h>

namespace solvaro::tray {

std::string tray_tooltip(std::uint32_t count) {
  if (count == 0) return "Solvaro";
  // One lead needs its own singular wording; the menu title reads "(1 new)" and needs none.
  if (count == 1) return "Solvaro: 1 new lead";
  return fmt::format("Solvaro: {} new leads", count);
}

std::string leads_item_title(std::uint32_t count) {
  if (count == 0) return "Open Leads";
  return fmt::format("Open Leads ({} new)", count);
}

TrayAction tray_menu_action(std::string_view item_id) {
  if (item_id == kShowItem) return TrayAction::ShowWindow;
  if (item_id == kHideItem) return TrayAction::HideWindow;
  if (item_id == kQuitItem) return TrayAction::Quit;
  if (item_id == kLeadsItem) return TrayAction::ShowWindowOpenLeads;
  return TrayAction::Nothing;
}

std::optional<std::string_view> global_menu_event(std::string_view item_id) {
  if (item_id == kCheckForUpdatesItem) return kCheckForUpdatesEvent;
  return std::nullopt;
}

std::string check_for_updates_unreachable(std::string_view cause) {
  return fmt::format("Check for Updates… could not reach the window: {}", cause);
}

}  // namespace solvaro::tray
