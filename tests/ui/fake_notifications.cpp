// A desktop notification service on the session bus whose user clicks every
// notification: Notify answers with a fresh id and prints "shown: <summary>"
// and "body: <body>" (line breaks and backslashes escaped as \n and \\); a
// moment later the service reports a click on the body (the "default"
// action) and then closes the notification, as a desktop does.
// GetCapabilities prints "capabilities asked" and answers "actions" and
// "body", or with "--capabilities A,B,…" those, in that order ("body-markup"
// among them: a service that reads the body as markup). With
// "--hold-capabilities" it answers only once sent SIGUSR1, printing
// "capabilities answered".
// With "--never-answer SUMMARY" a Notify with that summary is never answered,
// as by a hung desktop: it prints "pending: <summary>" instead; with
// "--refuse SUMMARY" it fails with a D-Bus error and prints "refused: <summary>".
// Prints "fake-notifications: ready" once it owns the service's name. Another
// service may take the name from it, and it ends then; with "--replace" it
// takes the name from the service that has it, in one step.
#include <gio/gio.h>
#include <glib-unix.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr guint kClickDelayMs = 200;
constexpr guint32 kClosedByUser = 2;

constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

// The summaries of the notices never answered and refused, if any.
const char* g_never_answer = nullptr;
const char* g_refuse = nullptr;
bool g_owned = false;  // a name lost after owning it was taken by another service
// What GetCapabilities answers, in order, and the questions held until SIGUSR1.
std::vector<std::string> g_capabilities{"actions", "body"};
bool g_hold_capabilities = false;
std::vector<GDBusMethodInvocation*> g_held;

void answer_capabilities(GDBusMethodInvocation* invocation) {
  GVariantBuilder names;
  g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
  for (const std::string& name : g_capabilities) g_variant_builder_add(&names, "s", name.c_str());
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &names));
}

gboolean answer_held(gpointer) {
  for (GDBusMethodInvocation* invocation : g_held) answer_capabilities(invocation);
  g_held.clear();
  std::printf("capabilities answered\n");
  std::fflush(stdout);
  return G_SOURCE_CONTINUE;
}

std::vector<std::string> split(std::string_view list) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) parts.emplace_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return parts;
}

std::string one_line(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\\') out += '\\';
    out += c == '\n' ? 'n' : c;
  }
  return out;
}

struct Click {
  GDBusConnection* connection;
  guint32 id;
};

gboolean click(gpointer data) {
  auto* c = static_cast<Click*>(data);
  g_dbus_connection_emit_signal(c->connection, nullptr, kPath, kInterface, "ActionInvoked",
                                g_variant_new("(us)", c->id, "default"), nullptr);
  g_dbus_connection_emit_signal(c->connection, nullptr, kPath, kInterface, "NotificationClosed",
                                g_variant_new("(uu)", c->id, kClosedByUser), nullptr);
  g_object_unref(c->connection);
  delete c;
  return G_SOURCE_REMOVE;
}

void on_call(GDBusConnection* connection, const char*, const char*, const char*, const char* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  static guint32 last_id = 0;
  const std::string_view name(method);
  if (name == "GetCapabilities") {
    std::printf("capabilities asked\n");
    std::fflush(stdout);
    if (g_hold_capabilities) {
      g_held.push_back(invocation);  // its reference is given back with the answer
    } else {
      answer_capabilities(invocation);
    }
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(ssss)", "fake-notifications", "solvaro", "1", "1.2"));
  } else if (name == "Notify") {
    const char* summary = nullptr;
    const char* body = nullptr;
    g_variant_get_child(parameters, 3, "&s", &summary);
    g_variant_get_child(parameters, 4, "&s", &body);
    if (g_never_answer != nullptr && std::string_view(summary) == g_never_answer) {
      std::printf("pending: %s\n", summary);
      std::fflush(stdout);
      return;  // the invocation's reference is never given back: no answer, no error
    }
    if (g_refuse != nullptr && std::string_view(summary) == g_refuse) {
      std::printf("refused: %s\n", summary);
      std::fflush(stdout);
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed",
                                                 "too many notifications");
      return;
    }
    guint32 id = ++last_id;
    std::printf("shown: %s\nbody: %s\n", summary, one_line(body).c_str());
    std::fflush(stdout);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    g_timeout_add(kClickDelayMs, click, new Click{G_DBUS_CONNECTION(g_object_ref(connection)), id});
  } else {
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

void on_bus(GDBusConnection* connection, const char*, gpointer data) {
  static const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
  auto* info = static_cast<GDBusNodeInfo*>(data);
  g_dbus_connection_register_object(connection, kPath, info->interfaces[0], &vtable, nullptr, nullptr,
                                    nullptr);
}

void on_name(GDBusConnection*, const char*, gpointer) {
  g_owned = true;
  std::printf("fake-notifications: ready\n");
  std::fflush(stdout);
}

void on_name_lost(GDBusConnection*, const char* name, gpointer loop) {
  if (!g_owned) std::fprintf(stderr, "fake-notifications: cannot own %s\n", name);
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

}  // namespace

int main(int argc, char** argv) {
  auto flags = G_BUS_NAME_OWNER_FLAGS_ALLOW_REPLACEMENT;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option(argv[i]);
    if (option == "--capabilities" && i + 1 < argc) {
      g_capabilities = split(argv[++i]);
    } else if (option == "--hold-capabilities") {
      g_hold_capabilities = true;
    } else if (option == "--replace") {
      flags = static_cast<GBusNameOwnerFlags>(flags | G_BUS_NAME_OWNER_FLAGS_REPLACE);
    } else if (option == "--never-answer" && i + 1 < argc) {
      g_never_answer = argv[++i];
    } else if (option == "--refuse" && i + 1 < argc) {
      g_refuse = argv[++i];
    } else {
      std::fprintf(stderr, "fake-notifications: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  GError* error = nullptr;
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, &error);
  if (info == nullptr) {
    std::fprintf(stderr, "fake-notifications: %s\n", error->message);
    return 1;
  }
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_unix_signal_add(SIGUSR1, answer_held, nullptr);
  // The name-lost callback needs the loop, the bus callback the interface.
  struct Data {
    GDBusNodeInfo* info;
    GMainLoop* loop;
  } data{info, loop};
  g_bus_own_name(
      G_BUS_TYPE_SESSION, kInterface, flags,
      [](GDBusConnection* c, const char* n, gpointer d) { on_bus(c, n, static_cast<Data*>(d)->info); },
      on_name,
      [](GDBusConnection* c, const char* n, gpointer d) { on_name_lost(c, n, static_cast<Data*>(d)->loop); },
      &data, nullptr);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  g_dbus_node_info_unref(info);
  return g_owned ? 0 : 1;
}
