/*
 * Prepares the plain and badged pictures once, then picks between them for each count reported.
 * The command takes the state and the icon from the handle and passes them to show_new_leads,
 * which sets picture, tooltip and title in that order.
 */
#include "solvaro/tray/new_leads.hpp"

#include "solvaro/tray/tray_menu.hpp"
#include "solvaro/tray/tray_command_table.hpp"

namespace solvaro::tray {

TrayState new_tray_state(const std::optional<RgbaImage>& default_icon) {
  if (!default_icon) return {};
  const RgbaImage& icon = *default_icon;
  return {icon, RgbaImage{badge_icon(icon.rgba, icon.width, icon.height), icon.width, icon.height}};
}

core::Result<void> show_new_leads(const TrayState* state, TrayIconPort* icon, std::uint32_t count) {
  if (state == nullptr) return core::fail("The tray isn't set up");
  if (icon == nullptr) return core::fail("The tray icon is missing");

  const std::optional<RgbaImage>& picture = count > 0 ? state->badged_icon : state->base_icon;
  // With no default icon there is no picture to set, but the tooltip and title still follow the
  // count.
  if (picture) TRY(icon->set_picture(*picture));
  TRY(icon->set_tooltip(tray_tooltip(count)));
  TRY(icon->set_leads_title(leads_item_title(count)));
  return {};
}

core::Result<void> tray_show_new_leads(TrayHandle& tray, const NewLeadsArgs& args) {
  return show_new_leads(tray.tray_state(), tray.tray_icon(), args.count);
}

TRAY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::tray
