// The page's own notifications (the web Notification API) on the desktop.
// WebKit's built-in service asks the desktop for its capabilities with a
// 20 ms time-out and, when a busy desktop answers later, drops every page
// notification until the program ends; ours waits for each answer as long as
// D-Bus does, on the main loop, without blocking it.
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "core/base/log.hpp"
#include "shell/callback_guard.hpp"
#include "shell/context.hpp"
#include "shell/gtk/desktop_notices.hpp"
#include "shell/gtk/shell_impl.hpp"

namespace shell::gtk {
namespace {

// The page closed it (close(), or a newer one with its tag).
void on_page_closed(WebKitNotification*, gpointer id) {
  close_desktop_notice(*static_cast<NoticeId*>(id));
}

void show(WebKitNotification* page_notification) {
  const char* body = webkit_notification_get_body(page_notification);
  // Held while the desktop shows it, for its click.
  std::shared_ptr<WebKitNotification> held(WEBKIT_NOTIFICATION(g_object_ref(page_notification)),
                                           g_object_unref);
  const NoticeId id =
      show_desktop_notice({.app_name = std::string(kProductName),
                           .title = webkit_notification_get_title(page_notification),
                           .body = body != nullptr ? body : "",
                           .actions = {{kNoticeClick, "Open"}}},
                          {.shown =
                               [held](core::Result<void> shown) {
                                 if (shown) return;
                                 core::logger("shell")->warn("A page notification could not be shown: {}",
                                                             core::log_text(shown.error().message));
                                 // The page hears it closed: WebKit has no word for a failure.
                                 webkit_notification_close(held.get());
                               },
                           .action =
                               [held](const std::string& key) {
                                 if (key == kNoticeClick) webkit_notification_clicked(held.get());
                               }});
  g_signal_connect_data(
      page_notification, "closed", G_CALLBACK(on_page_closed), new NoticeId(id),
      [](gpointer data, GClosure*) { delete static_cast<NoticeId*>(data); }, G_CONNECT_DEFAULT);
}

gboolean on_show_notification(WebKitWebView*, WebKitNotification* page_notification, gpointer) {
  guard_callback("a page notification", [&] { show(page_notification); });
  // Ours from here on: a failure to show it is logged and closes it, as the answer comes later.
  return TRUE;
}

}  // namespace

void show_page_notifications_on_desktop(WebKitWebView* view) {
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
}

}  // namespace shell::gtk
