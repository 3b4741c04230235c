// The notification plugin's port on libnotify. libnotify is not thread-safe
// and delivers its action signals on the main loop, so everything runs there.
#include <libnotify/notify.h>

#include <utility>

#include "shell/callback_guard.hpp"
#include "shell/plugins/notification.hpp"

namespace shell::plugins {
namespace {

// Lives as long as the notification: freed when the desktop closes it.
struct Shown {
  std::function<void(std::string)> on_action;
};

void on_button(NotifyNotification*, char* action, gpointer data) {
  guard_callback("a notification's action", [&] {
    const std::string id =
        std::string_view(action) == "default" ? std::string(kClickAction) : std::string(action);
    static_cast<Shown*>(data)->on_action(id);
  });
}

void on_closed(NotifyNotification* notification, gpointer data) {
  delete static_cast<Shown*>(data);
  g_object_unref(notification);
}

class Libnotify final : public NotificationPort {
 public:
  Libnotify(PostToMain post, std::string app_name) : post_(std::move(post)), app_name_(std::move(app_name)) {}

  void show(const NotificationOptions& options, std::vector<NotificationAction> buttons,
            std::function<void(std::string)> on_action,
            std::function<void(core::Result<void>)> done) override {
    post_([this, title = options.title, body = options.body.value_or(""), buttons = std::move(buttons),
           on_action = std::move(on_action), done = std::move(done)]() mutable {
      if (!notify_is_initted() && !notify_init(app_name_.c_str())) {
        return done(core::fail("the desktop's notification service is not available"));
      }
      NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
      auto* shown = new Shown{std::move(on_action)};
      // The body's click is the "default" action; its title is never shown.
      notify_notification_add_action(notification, "default", "Open", on_button, shown, nullptr);
      for (const NotificationAction& b : buttons) {
        notify_notification_add_action(notification, b.id.c_str(), b.title.c_str(), on_button, shown,
                                       nullptr);
      }
      g_signal_connect(notification, "closed", G_CALLBACK(on_closed), shown);
      GError* error = nullptr;
      if (!notify_notification_show(notification, &error)) {
        std::string message = error != nullptr ? error->message : "the notification could not be shown";
        g_clear_error(&error);
        delete shown;
        g_object_unref(notification);
        return done(core::fail(std::move(message)));
      }
      done({});
    });
  }

 private:
  PostToMain post_;
  std::string app_name_;
};

}  // namespace

std::unique_ptr<NotificationPort> desktop_notifications(PostToMain post, std::string app_name) {
  return std::make_unique<Libnotify>(std::move(post), std::move(app_name));
}

}  // namespace shell::plugins
