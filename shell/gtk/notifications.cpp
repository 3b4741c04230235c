// The notification plugin's port on the desktop's notification service,
// spoken to from the main loop without ever waiting on it.
#include <utility>

#include "shell/gtk/desktop_notices.hpp"
#include "shell/plugins/notification.hpp"

namespace shell::plugins {
namespace {

class DesktopNotifications final : public NotificationPort {
 public:
  DesktopNotifications(PostToMain post, std::string app_name)
      : post_(std::move(post)), app_name_(std::move(app_name)) {}

  void show(const NotificationOptions& options, std::vector<NotificationAction> buttons,
            std::function<void(std::string)> on_action,
            std::function<void(core::Result<void>)> done) override {
    gtk::DesktopNotice notice{
        .app_name = app_name_, .title = options.title, .body = options.body.value_or("")};
    // The body's click is an action too; its label is never shown.
    notice.actions.emplace_back(gtk::kNoticeClick, "Open");
    for (NotificationAction& b : buttons) notice.actions.emplace_back(std::move(b.id), std::move(b.title));
    post_([notice = std::move(notice), on_action = std::move(on_action), done = std::move(done)]() mutable {
      gtk::show_desktop_notice(std::move(notice),
                               {.shown = std::move(done), .action = [on_action](const std::string& key) {
                                  on_action(key == gtk::kNoticeClick ? std::string(kClickAction) : key);
                                }});
    });
  }

 private:
  PostToMain post_;
  std::string app_name_;
};

}  // namespace

std::unique_ptr<NotificationPort> desktop_notifications(PostToMain post, std::string app_name) {
  return std::make_unique<DesktopNotifications>(std::move(post), std::move(app_name));
}

}  // namespace shell::plugins
