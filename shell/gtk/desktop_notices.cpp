#include "shell/gtk/desktop_notices.hpp"

#include <gio/gio.h>

#include <map>
#include <memory>

#include "shell/callback_guard.hpp"
#include "shell/notice_markup.hpp"

namespace shell::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kDefaultTimeout = -1;    // D-Bus's own, 25 s
constexpr gint32 kServiceExpiry = -1;  // the desktop decides how long a notice shows

struct Entry {
  NoticeEvents events;
  guint32 service_id = 0;  // 0 until the service answers
  bool close_asked = false;
};

// Every notice from its showing to its closing. The connection comes once,
// asynchronously; notices shown before it is there wait for it.
struct Notices {
  GDBusConnection* bus = nullptr;
  bool connecting = false;
  std::vector<std::pair<NoticeId, DesktopNotice>> waiting;
  std::map<NoticeId, Entry> entries;
  std::map<guint32, NoticeId> by_service_id;
  NoticeId last = 0;
};

// Never destroyed: an answer may still arrive while the program ends.
Notices& notices() {
  static auto* all = new Notices;
  return *all;
}

// D-Bus carries UTF-8 only.
std::string valid_utf8(const std::string& text) {
  char* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// Ends the entry and tells its owner it was not shown.
void not_shown(NoticeId id, std::string why) {
  auto entry = notices().entries.find(id);
  if (entry == notices().entries.end()) return;
  auto shown = std::move(entry->second.events.shown);
  notices().entries.erase(entry);
  if (shown) shown(core::fail(std::move(why)));
}

void close_on_service(guint32 service_id) {
  // No callback: sent without waiting for any answer.
  g_dbus_connection_call(notices().bus, kService, kPath, kInterface, "CloseNotification",
                         g_variant_new("(u)", service_id), nullptr, G_DBUS_CALL_FLAGS_NONE, kDefaultTimeout,
                         nullptr, nullptr, nullptr);
}

void on_notified(GObject* bus, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<NoticeId> id(static_cast<NoticeId*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  guard_callback("a notice's answer", [&] {
    if (reply == nullptr) {
      g_dbus_error_strip_remote_error(error);
      return not_shown(*id, error->message);
    }
    auto entry = notices().entries.find(*id);
    if (entry == notices().entries.end()) return;
    guint32 service_id = 0;
    g_variant_get(reply, "(u)", &service_id);
    entry->second.service_id = service_id;
    notices().by_service_id[service_id] = *id;
    if (entry->second.close_asked) close_on_service(service_id);
    if (auto shown = std::move(entry->second.events.shown)) shown({});
  });
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
}

void send(NoticeId id, const DesktopNotice& notice) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  for (const auto& [key, label] : notice.actions) {
    g_variant_builder_add(&actions, "s", valid_utf8(key).c_str());
    g_variant_builder_add(&actions, "s", valid_utf8(label).c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  GVariant* parameters = g_variant_new(
      "(susssasa{sv}i)", valid_utf8(notice.app_name).c_str(), 0u, "", valid_utf8(notice.title).c_str(),
      valid_utf8(notice_body_markup(notice.body)).c_str(), &actions, &hints, kServiceExpiry);
  g_dbus_connection_call(notices().bus, kService, kPath, kInterface, "Notify", parameters,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kDefaultTimeout, nullptr, on_notified,
                         new NoticeId(id));
}

// The entry the service's id in a signal names, if it is one of ours.
Entry* entry_of(GVariant* parameters, const char* type, guint32& service_id) {
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE(type))) return nullptr;
  g_variant_get_child(parameters, 0, "u", &service_id);
  auto id = notices().by_service_id.find(service_id);
  if (id == notices().by_service_id.end()) return nullptr;
  auto entry = notices().entries.find(id->second);
  return entry == notices().entries.end() ? nullptr : &entry->second;
}

void on_action(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
               gpointer) {
  guard_callback("a notice's action", [&] {
    guint32 service_id = 0;
    Entry* entry = entry_of(parameters, "(us)", service_id);
    if (entry == nullptr || !entry->events.action) return;
    const char* key = nullptr;
    g_variant_get_child(parameters, 1, "&s", &key);
    auto action = entry->events.action;  // may close, or show another
    action(key);
  });
}

void on_closed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
               gpointer) {
  guard_callback("a notice's closing", [&] {
    guint32 service_id = 0;
    if (entry_of(parameters, "(uu)", service_id) == nullptr) return;
    auto id = notices().by_service_id.extract(service_id);
    notices().entries.erase(id.mapped());
  });
}

void on_bus(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  guard_callback("the session bus", [&] {
    Notices& all = notices();
    all.connecting = false;
    auto waiting = std::exchange(all.waiting, {});
    if (bus == nullptr) {
      // The next notice tries again.
      for (auto& [id, notice] : waiting)
        not_shown(id, std::string("the desktop's notification service is not available: ") + error->message);
      return;
    }
    all.bus = bus;
    g_dbus_connection_signal_subscribe(bus, kService, kInterface, "ActionInvoked", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_action, nullptr, nullptr);
    g_dbus_connection_signal_subscribe(bus, kService, kInterface, "NotificationClosed", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_closed, nullptr, nullptr);
    for (auto& [id, notice] : waiting) send(id, notice);
  });
  if (error != nullptr) g_error_free(error);
}

}  // namespace

NoticeId show_desktop_notice(DesktopNotice notice, NoticeEvents events) {
  Notices& all = notices();
  const NoticeId id = ++all.last;
  all.entries.emplace(id, Entry{.events = std::move(events)});
  if (all.bus != nullptr) {
    send(id, notice);
    return id;
  }
  all.waiting.emplace_back(id, std::move(notice));
  if (!all.connecting) {
    all.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, nullptr);
  }
  return id;
}

void close_desktop_notice(NoticeId id) {
  auto entry = notices().entries.find(id);
  if (entry == notices().entries.end()) return;
  if (entry->second.service_id != 0) return close_on_service(entry->second.service_id);
  entry->second.close_asked = true;
}

}  // namespace shell::gtk
