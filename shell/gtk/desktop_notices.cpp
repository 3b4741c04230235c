#include "shell/gtk/desktop_notices.hpp"

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/base/log.hpp"
#include "shell/callback_guard.hpp"
#include "shell/notice_markup.hpp"

namespace shell::gtk {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kDefaultTimeout = -1;    // D-Bus's own, 25 s
constexpr gint32 kServiceExpiry = -1;  // the desktop decides how long a notice shows

// Every notice from its showing to its closing. The connection comes once,
// then the service's capabilities, both asynchronously; notices shown before
// both are there wait for them. The capabilities belong to the service that
// answered: the question goes to the name's owner by its unique name, and
// notices go to that same name, so another program taking the name between
// the answer and a notice never gets a body escaped for another. Whenever the
// owner changes (a restarted or another daemon) they are asked again, and
// notices wait for that answer too; one that went to the former owner and
// failed waits for it as well, to be written anew for the new owner. Only the
// answer to the latest question counts. A notice's id, closing and signals
// are those of the service that took it.
struct Notices {
  GDBusConnection* bus = nullptr;
  bool connecting = false;
  bool ready = false;          // connected, and the capabilities of the current owner known
  bool owner_heard = false;    // the name's owner, or that it has none, is known
  bool asking = false;         // a question for the capabilities is out
  std::uint64_t question = 0;  // the latest question for the capabilities
  std::string owner;           // the name's owner (its unique name), empty when none
  bool body_markup = true;     // until the service says otherwise: escaping is the safe guess
  std::vector<std::pair<NoticeId, DesktopNotice>> waiting;
  NoticeBook book;
  // The unique name of the service that took each notice in the book.
  std::map<ServiceId, std::string> holders;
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
void not_shown(NoticeId id, const std::string& why) {
  if (auto shown = notices().book.failed(id)) shown(core::fail(why));
}

// No service to show them: every notice waiting is told so.
void none_shown(const char* why) {
  for (auto& [id, notice] : std::exchange(notices().waiting, {}))
    not_shown(id, std::string("the desktop's notification service is not available: ") + why);
}

// Closes it on the service that took it: the id is that one's.
void close_on_service(ServiceId service_id) {
  const auto holder = notices().holders.find(service_id);
  if (holder == notices().holders.end()) return;
  // No callback: sent without waiting for any answer.
  g_dbus_connection_call(notices().bus, holder->second.c_str(), kPath, kInterface, "CloseNotification",
                         g_variant_new("(u)", service_id), nullptr, G_DBUS_CALL_FLAGS_NONE, kDefaultTimeout,
                         nullptr, nullptr, nullptr);
}

void show(NoticeId id, DesktopNotice notice);

// A notice on its way: what it says is kept to write it anew for another service.
struct Sent {
  NoticeId id;
  std::string to;  // the unique name it went to
  DesktopNotice notice;
};

void on_notified(GObject* bus, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<Sent> sent(static_cast<Sent*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  guard_callback("a notice's answer", [&] {
    Notices& all = notices();
    if (reply == nullptr) {
      // It went to a service that has lost the name since: the one that has
      // it now gets the notice, written for that one. Else the failure is the
      // service's own word.
      if (sent->to != all.owner) return show(sent->id, std::move(sent->notice));
      g_dbus_error_strip_remote_error(error);
      return not_shown(sent->id, error->message);
    }
    guint32 service_id = 0;
    g_variant_get(reply, "(u)", &service_id);
    auto taken = all.book.taken(sent->id, service_id);
    if (!taken) return;
    all.holders[service_id] = sent->to;
    if (taken->close_now) close_on_service(service_id);
    if (taken->let_go) {
      close_on_service(*taken->let_go);
      all.holders.erase(*taken->let_go);
    }
    if (taken->shown) taken->shown({});
  });
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
}

// To the owner whose capabilities are known: only when ready.
void send(NoticeId id, DesktopNotice notice) {
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  for (const auto& [key, label] : notice.actions) {
    g_variant_builder_add(&actions, "s", valid_utf8(key).c_str());
    g_variant_builder_add(&actions, "s", valid_utf8(label).c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  const std::string body = notices().body_markup ? notice_body_markup(notice.body) : notice.body;
  GVariant* parameters = g_variant_new("(susssasa{sv}i)", valid_utf8(notice.app_name).c_str(), 0u, "",
                                       valid_utf8(notice.title).c_str(), valid_utf8(body).c_str(), &actions,
                                       &hints, kServiceExpiry);
  const std::string& to = notices().owner;
  g_dbus_connection_call(notices().bus, to.c_str(), kPath, kInterface, "Notify", parameters,
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kDefaultTimeout, nullptr, on_notified,
                         new Sent{id, to, std::move(notice)});
}

// Whether `sender` took the notice the service names: another service's
// ids are its own.
bool holds(const char* sender, ServiceId service_id) {
  const auto holder = notices().holders.find(service_id);
  return sender != nullptr && holder != notices().holders.end() && holder->second == sender;
}

void on_action(GDBusConnection*, const char* sender, const char*, const char*, const char*,
               GVariant* parameters, gpointer) {
  guard_callback("a notice's action", [&] {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 service_id = 0;
    const char* key = nullptr;
    g_variant_get(parameters, "(u&s)", &service_id, &key);
    if (!holds(sender, service_id)) return;
    // A copy: the handler may close this notice, or show another.
    if (auto action = notices().book.action(service_id)) action(key);
  });
}

void on_closed(GDBusConnection*, const char* sender, const char*, const char*, const char*,
               GVariant* parameters, gpointer) {
  guard_callback("a notice's closing", [&] {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 service_id = 0;
    g_variant_get_child(parameters, 0, "u", &service_id);
    if (!holds(sender, service_id)) return;
    notices().book.closed(service_id);
    notices().holders.erase(service_id);
  });
}

void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::uint64_t> question(static_cast<std::uint64_t*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  guard_callback("the notification service's capabilities", [&] {
    Notices& all = notices();
    if (*question != all.question) return;  // asked again since: that answer counts
    all.asking = false;
    if (all.owner.empty()) {
      // Asked of the name only to start the service: the owner it reports is
      // asked in turn, as an answer here says nothing of who gave it.
      if (reply == nullptr) {
        g_dbus_error_strip_remote_error(error);
        none_shown(error->message);
      }
      return;
    }
    if (reply != nullptr) {
      const char** capabilities = nullptr;
      g_variant_get(reply, "(^a&s)", &capabilities);
      all.body_markup = false;
      for (const char** c = capabilities; *c != nullptr; ++c)
        all.body_markup |= std::string_view(*c) == "body-markup";
      g_free(capabilities);
    } else {
      all.body_markup = true;
      g_dbus_error_strip_remote_error(error);
      core::logger("shell")->warn(
          "the notification service did not tell what it reads, so bodies go escaped: {}",
          core::log_text(error->message));
    }
    all.ready = true;
    for (auto& [id, notice] : std::exchange(all.waiting, {})) send(id, std::move(notice));
  });
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) g_error_free(error);
}

// Notices wait from here until the answer. Of the owner when there is one;
// else of the name, which may start a service.
void ask_capabilities() {
  Notices& all = notices();
  all.ready = false;
  all.asking = true;
  g_dbus_connection_call(all.bus, all.owner.empty() ? kService : all.owner.c_str(), kPath, kInterface,
                         "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                         kDefaultTimeout, nullptr, on_capabilities, new std::uint64_t(++all.question));
}

// The service's name has a new owner, or none: what the last one read says
// nothing of the next, and a question out may be answered by either, so it
// is asked again. With no owner, only for notices waiting (the question may
// start a service); otherwise the next notice asks.
void owner_changed(const char* owner) {
  Notices& all = notices();
  const std::string now = owner != nullptr ? owner : "";
  if (all.owner_heard && now == all.owner) return;
  all.owner_heard = true;
  all.owner = now;
  if (!now.empty() || !all.waiting.empty()) return ask_capabilities();
  all.ready = false;
  all.asking = false;
  ++all.question;
}

void on_owner(GDBusConnection*, const char*, const char* owner, gpointer) {
  guard_callback("the notification service's owner", [&] { owner_changed(owner); });
}

void on_no_owner(GDBusConnection*, const char*, gpointer) {
  guard_callback("the notification service's owner", [&] { owner_changed(nullptr); });
}

void on_bus(GObject*, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  guard_callback("the session bus", [&] {
    Notices& all = notices();
    all.connecting = false;
    if (bus == nullptr) return none_shown(error->message);  // the next notice tries again
    all.bus = bus;
    // From any sender: a service that lost the name may still report on the
    // notices it took, and only the one that took a notice is heard on it.
    g_dbus_connection_signal_subscribe(bus, nullptr, kInterface, "ActionInvoked", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_action, nullptr, nullptr);
    g_dbus_connection_signal_subscribe(bus, nullptr, kInterface, "NotificationClosed", kPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_closed, nullptr, nullptr);
    // Its first word, the owner now or none, asks for the capabilities.
    g_bus_watch_name_on_connection(bus, kService, G_BUS_NAME_WATCHER_FLAGS_NONE, on_owner, on_no_owner,
                                   nullptr, nullptr);
  });
  if (error != nullptr) g_error_free(error);
}

// Sends the notice in the book, or keeps it until the owner's capabilities are known.
void show(NoticeId id, DesktopNotice notice) {
  Notices& all = notices();
  if (all.ready) return send(id, std::move(notice));
  all.waiting.emplace_back(id, std::move(notice));
  if (all.bus == nullptr && !all.connecting) {
    all.connecting = true;
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, nullptr);
  } else if (all.owner_heard && !all.asking) {
    ask_capabilities();
  }
}

}  // namespace

NoticeId show_desktop_notice(DesktopNotice notice, NoticeEvents events) {
  const NoticeId id = notices().book.add(std::move(events));
  show(id, std::move(notice));
  return id;
}

void close_desktop_notice(NoticeId id) {
  Notices& all = notices();
  // Closed before it went: it never shows, and its owner closed it, so nobody is told.
  if (std::erase_if(all.waiting, [id](const auto& entry) { return entry.first == id; }) > 0) {
    all.book.failed(id);
    return;
  }
  if (auto service_id = all.book.close(id)) close_on_service(*service_id);
}

}  // namespace shell::gtk
