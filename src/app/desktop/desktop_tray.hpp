// The tray icon of the running program: the menu of the tray module drawn by
// the platform indicator, its items answered on the main thread, and the
// icon port through which the new-lead count reaches the tray. Doubles as the
// application handle the commands see.
#pragma once

#include <memory>
#include <string_view>

#include "shell/acl/path_scope.hpp"
#include "shell/app_shell.hpp"
#include "shell/plugins/dialog.hpp"
#include "shell/tray/indicator.hpp"
#include "solvaro/app/app_handle.hpp"

namespace solvaro::desktop {

class DesktopTray final : public app::AppHandle, public tray::TrayIconPort {
 public:
  // Builds the icon "main" with tooltip "Solvaro" and the tray menu; fails
  // with the platform's text when the indicator cannot be made.
  // `updates` is the registered updater (it outlives the tray). `files` is
  // the page's file scope, or null when there is none (it then reads nothing).
  // `dialogs` shows the update commands' message dialogs, or is null when
  // there are none (they are then refused).
  [[nodiscard]] static core::Result<std::unique_ptr<DesktopTray>> create(shell::Shell& shell,
                                                                         update::Updates* updates,
                                                                         const shell::acl::PathGuard* files,
                                                                         shell::plugins::DialogPort* dialogs);

  const tray::TrayState* tray_state() override { return &state_; }
  tray::TrayIconPort* tray_icon() override { return this; }

  core::Result<void> set_picture(const tray::RgbaImage& picture) override;
  core::Result<void> set_tooltip(std::string_view text) override;
  core::Result<void> set_leads_title(std::string_view text) override;

  // The update commands' view of the window layer and of the updater.
  update::Updates* updates() override { return updates_; }
  void emit(std::string_view event, std::string payload_json) override;
  void show_main_window() override;
  void message_dialog(update::DialogKind kind, std::string_view title, std::string_view message,
                      std::function<void(core::Result<void>)> closed) override;
  core::Result<std::filesystem::path> data_folder() override;
  core::Result<void> restart() override;
  std::string app_version() override;
  core::Result<std::filesystem::path> cache_folder() override;
  bool page_may_read(const std::filesystem::path& path) override;

 private:
  DesktopTray(shell::Shell& shell, update::Updates* updates, const shell::acl::PathGuard* files,
              shell::plugins::DialogPort* dialogs)
      : shell_(&shell), updates_(updates), files_(files), dialogs_(dialogs) {}

  shell::Shell* shell_;
  update::Updates* updates_;
  const shell::acl::PathGuard* files_;
  shell::plugins::DialogPort* dialogs_;

  tray::TrayState state_;
  std::unique_ptr<shell::tray::Indicator> indicator_;
};

// What choosing a menu item does: the tray's own action first, then the
// application-wide menu event (both see every item, as on the desktop).
void on_menu_item(shell::Shell& shell, std::string_view item_id);

}  // namespace solvaro::desktop
