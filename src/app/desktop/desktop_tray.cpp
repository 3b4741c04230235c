/*
 * Puts the tray on the platform indicator and answers, through the same object, what the commands
 * ask of the application. DesktopTray::create sets up the tray state and then the indicator, and
 * later changes of picture, tooltip and leads label go to that indicator. Events, window requests
 * and dialogs are passed on to the shell and the dialog port, which the tray points to but does
 * not own. Menu choices take another path: on_menu_item works on the shell alone and never touches
 * the tray object.
 */
#include "desktop/desktop_tray.hpp"

#include <string>
#include <vector>

#include "core/base/log.hpp"
#include "core/base/xdg.hpp"
#include "product/product.hpp"
#include "shell/context.hpp"
#include "shell/plugins/plugin_call.hpp"
#include "shell/window_icon.hpp"
#include "solvaro/tray/tray_menu.hpp"

namespace solvaro::desktop {
namespace {

// Keeps the order of kTrayMenu. The id copied here is what the indicator hands back to
// on_menu_item when the item is chosen.
std::vector<shell::tray::MenuItem> menu_items() {
  std::vector<shell::tray::MenuItem> items;
  for (const tray::MenuEntry& entry : tray::kTrayMenu) {
    items.push_back({std::string(entry.id), std::string(entry.label)});
  }
  return items;
}

}  // namespace

core::Result<std::unique_ptr<DesktopTray>> DesktopTray::create(shell::Shell& shell, update::Updates* updates,
                                                               const shell::acl::PathGuard* files,
                                                               shell::plugins::DialogPort* dialogs) {
  // The constructor is private, so make_unique cannot reach it. If the indicator fails below, TRY
  // returns and this pointer frees the half-built tray.
  std::unique_ptr<DesktopTray> tray(new DesktopTray(shell, updates, files, dialogs));
  shell::tray::Picture icon = shell::default_window_icon();
  // Must come before the indicator is made, because the icon is moved into it there.
  tray->state_ = tray::new_tray_state(tray::RgbaImage{icon.rgba, icon.width, icon.height});
  // The title starts as the tooltip for a count of 0. The item handler holds the shell by
  // reference, so the shell must outlive the indicator.
  tray->indicator_ = TRY(shell::tray::Indicator::create({
      .id = std::string(tray::kTrayIconId),
      .title = tray::tray_tooltip(0),
      .menu = menu_items(),
      .picture = std::move(icon),
      // The indicator has no left click: the click it has shows the window.
      .click_item = std::string(tray::kShowItem),
      .on_item = [&shell](std::string_view item_id) { on_menu_item(shell, item_id); },
  }));
  return tray;
}

core::Result<void> DesktopTray::set_picture(const tray::RgbaImage& picture) {
  return indicator_->set_picture({.rgba = picture.rgba, .width = picture.width, .height = picture.height});
}

core::Result<void> DesktopTray::set_tooltip(std::string_view text) {
  indicator_->set_title(text);
  return {};
}

// The item is found by its id and only its label changes, so choosing it still leads to the same
// action.
core::Result<void> DesktopTray::set_leads_title(std::string_view text) {
  return indicator_->set_item_label(tray::kLeadsItem, text);
}

void DesktopTray::emit(std::string_view event, std::string payload_json) {
  shell_->emit(event, std::move(payload_json));
}

// Posted to the shell, unlike the direct call in on_menu_item, which already runs on the main
// thread. The task copies the shell pointer and not `this`, so it does not depend on the tray
// still being there.
void DesktopTray::show_main_window() {
  shell_->post([shell = shell_] { shell->show_main_window(); });
}

// Shown on the main thread; `closed` hears when the user closes it, whichever button.
void DesktopTray::message_dialog(update::DialogKind kind, std::string_view title, std::string_view message,
                                 std::function<void(core::Result<void>)> closed) {
  // Without a port the caller is still answered, with an error and before this call returns.
  if (dialogs_ == nullptr) return closed(core::fail("message dialogs are not available in this build"));
  dialogs_->message({.message = std::string(message),
                     .title = std::string(title),
                     .kind = kind == update::DialogKind::error ? shell::plugins::MessageKind::error
                                                               : shell::plugins::MessageKind::info},
                    [closed = std::move(closed)](bool) { closed({}); });
}

core::Result<std::filesystem::path> DesktopTray::data_folder() {
  return shell::app_data_dir();
}

// The same path as the app_cache scope in register_plugins; the two must change together.
core::Result<std::filesystem::path> DesktopTray::cache_folder() {
  auto cache = core::xdg_folder(core::kXdgCache);
  if (!cache) return core::fail("Failed to get app cache directory");
  return *cache / std::string(shell::kIdentifier);
}

// As the page's own read through the file-system plugin would be judged.
bool DesktopTray::page_may_read(const std::filesystem::path& path) {
  if (files_ == nullptr) return false;
  auto scopes = shell::plugins::call_scopes("fs", "read_file");
  // Reading needs both a scope entry for the call and the guard's consent; `scopes` is tested
  // first because it is dereferenced in the check.
  return scopes && files_->check(path.string(), shell::acl::Access::Read, *scopes).has_value();
}

core::Result<void> DesktopTray::restart() {
  return core::fail("the program cannot restart itself in this build");
}

std::string DesktopTray::app_version() {
  return std::string(product::kVersion);
}

void on_menu_item(shell::Shell& shell, std::string_view item_id) {
  switch (tray::tray_menu_action(item_id)) {
    case tray::TrayAction::Nothing:
      break;
    case tray::TrayAction::ShowWindow:
      shell.show_main_window();
      break;
    case tray::TrayAction::HideWindow:
      shell.hide_main_window();
      break;
    case tray::TrayAction::Quit:
      shell.quit(0);
      break;
    // Shows the window first, then tells the page to open the leads; the payload is the JSON value
    // null.
    case tray::TrayAction::ShowWindowOpenLeads:
      shell.show_main_window();
      shell.emit(tray::kOpenLeadsEvent, "null");
      break;
  }
  // Looked up separately from the action above, so an id may have an action, an event, both or
  // neither. A failed send is only logged, as a menu choice has no caller to answer.
  if (auto event = tray::global_menu_event(item_id)) {
    if (auto sent = shell.emit_now(*event, "null"); !sent) {
      core::logger(tray::kUpdateLogTarget)
          ->error("{}", tray::check_for_updates_unreachable(sent.error().message));
    }
  }
}

}  // namespace solvaro::desktop
