// The page's own notifications (the web Notification API) on the desktop.
// WebKit's built-in service asks the desktop for its capabilities with a
// 20 ms time-out and, when a busy desktop answers later, drops every page
// notification until the program ends; libnotify waits as long as D-Bus does.
#include <libnotify/notify.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/base/log.hpp"
#include "shell/callback_guard.hpp"
#include "shell/context.hpp"
#include "shell/gtk/shell_impl.hpp"

namespace shell::gtk {
namespace {

void on_desktop_click(NotifyNotification*, char*, gpointer page_notification) {
  webkit_notification_clicked(WEBKIT_NOTIFICATION(page_notification));
}

void on_desktop_closed(NotifyNotification* shown, gpointer) {
  g_object_unref(shown);
}

// The page closed it (close(), or a newer one with its tag).
void on_page_closed(WebKitNotification*, gpointer shown) {
  notify_notification_close(NOTIFY_NOTIFICATION(shown), nullptr);
}

bool show(WebKitNotification* page_notification) {
  if (!notify_is_initted() && !notify_init(std::string(kProductName).c_str())) return false;
  const char* body = webkit_notification_get_body(page_notification);
  NotifyNotification* shown = notify_notification_new(webkit_notification_get_title(page_notification),
                                                      body != nullptr ? body : "", nullptr);
  notify_notification_add_action(shown, "default", "Open", on_desktop_click, g_object_ref(page_notification),
                                 g_object_unref);
  g_signal_connect(shown, "closed", G_CALLBACK(on_desktop_closed), nullptr);
  GError* error = nullptr;
  if (!notify_notification_show(shown, &error)) {
    core::logger("shell")->warn("A page notification could not be shown: {}",
                                core::log_text(error != nullptr ? error->message : "no reason given"));
    g_clear_error(&error);
    g_object_unref(shown);
    return false;
  }
  // Held by the desktop until its "closed"; the page's close follows it only while it lives.
  g_signal_connect_object(page_notification, "closed", G_CALLBACK(on_page_closed), shown, G_CONNECT_DEFAULT);
  return true;
}

gboolean on_show_notification(WebKitWebView*, WebKitNotification* page_notification, gpointer) {
  bool shown = false;
  guard_callback("a page notification", [&] { shown = show(page_notification); });
  // Not shown: WebKit's own service gets its try.
  return shown ? TRUE : FALSE;
}

}  // namespace

void show_page_notifications_on_desktop(WebKitWebView* view) {
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
}

}  // namespace shell::gtk
