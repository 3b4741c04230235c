/*
 * Holds the grants and scopes as compile-time tables and answers whether a plugin call is allowed.
 * authorize splits the call's key, finds the rows that grant it, and collects the scope each row
 * names by number along with the plugin's global scope. The HTTP addresses are built as one text
 * and cut into entries by the compiler, and static assertions hold the counts and scope numbers in
 * step with the tables. Nothing here changes at run time.
 */
#include "shell/acl/permission_tables.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "shell/acl/glob.hpp"
#include "shell/web_hosts.hpp"

namespace shell::acl {
namespace {

// The capability: only the main window, only from the app's own origin.
constexpr std::array<std::string_view, 1> kWindowPatterns{"main"};

// One exact path without wildcards, so the scope covers this file alone.
constexpr std::array<ScopeEntry, 1> kApnsToken{{{ScopeKind::Path, "$APPDATA/apns_token"}}};

// The addresses the page may fetch through the HTTP plugin, in order, one a
// line ("*" matches any run of characters).
constexpr std::string http_scope_text() {
  using namespace web_hosts;
  // A string built in a constant expression cannot outlive it, so the text is turned into a static
  // view further down before entries point into it.
  std::string out;
  const auto line = [&out](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    (((out += "https://") += a) += b) += c;
    out += '\n';
  };
  // Adds three lines for each bucket, limiting the page to these folders and not the whole bucket.
  const auto bucket_folders = [&line](std::string_view bucket) {
    for (std::string_view folder : {"/forms/*", "/person-files/*", "/sales-documents/*"}) {
      line(kCloudStorageHost, std::string("/") + std::string(bucket), folder);
    }
  };
  // The pattern has no slash before its star, so it covers every address that begins with this
  // text.
  const auto compliance = [&line](std::string_view bucket) {
    line(kFirebaseDownloadHost, std::string("/v0/b/") + std::string(bucket), "/o/compliance-documents*");
  };
  line(kMorvelSite, "/*");
  bucket_folders(kMakerBucket);
  compliance(kMakerBucket);
  compliance(kMakerOldBucket);
  line(kProductSite, "/*");
  bucket_folders(kProductBucket);
  compliance(kProductBucket);
  line(kAccessBroker, "/v1/access-request");
  return out;
}

// Splits the lines above into scope entries. Index arithmetic only: the
// library's search would compare pointers, which a constant expression cannot.
template <std::size_t N>
constexpr std::array<ScopeEntry, N> url_lines(std::string_view text) {
  // N must equal the number of lines: a smaller one would silently drop the last addresses, a
  // larger one would run past the text. For "ab\ncd\n" the first entry is characters 0 to 1, and
  // the next starts at 3.
  std::array<ScopeEntry, N> out{};
  std::size_t start = 0;
  for (ScopeEntry& entry : out) {
    std::size_t end = start;
    while (text[end] != '\n') ++end;
    entry = {ScopeKind::Url, text.substr(start, end - start)};
    start = end + 1;
  }
  return out;
}

// Counts newlines, so a last line without one would not be counted.
constexpr std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

// The entries keep views into this text, so it needs static storage.
constexpr std::string_view kHttpScopeText = web_hosts::FrozenText<http_scope_text>::view;
// Seven single lines, counting the compliance ones, and three folders for each of two buckets
// would give 13, so count from the calls: 1 + 3 + 2 + 1 + 3 + 1 + 1 = 12. A new address must
// change this number and the one below.
static_assert(count_lines(kHttpScopeText) == 12, "the HTTP scope holds twelve address patterns");
constexpr auto kHttpAllow = url_lines<12>(kHttpScopeText);

constexpr std::array<ScopeEntry, 15> kFsAllow{{
    {ScopeKind::Path, "$APPCONFIG"},
    {ScopeKind::Path, "$APPDATA"},
    {ScopeKind::Path, "$APPLOCALDATA"},
    {ScopeKind::Path, "$APPCACHE"},
    {ScopeKind::Path, "$APPLOG"},
    {ScopeKind::Path, "$APPCONFIG"},
    {ScopeKind::Path, "$APPCONFIG/**"},
    {ScopeKind::Path, "$APPDATA"},
    {ScopeKind::Path, "$APPDATA/**"},
    {ScopeKind::Path, "$APPLOCALDATA"},
    {ScopeKind::Path, "$APPLOCALDATA/**"},
    {ScopeKind::Path, "$APPCACHE"},
    {ScopeKind::Path, "$APPCACHE/**"},
    {ScopeKind::Path, "$APPLOG"},
    {ScopeKind::Path, "$APPLOG/**"},
}};
// The web view's own data folder: its Windows name, and where it lives here.
constexpr std::array<ScopeEntry, 2> kFsDeny{{
    {ScopeKind::Path, "$APPLOCALDATA/EBWebView/**"},
    {ScopeKind::Path, "$WEBVIEWDATA/**"},
}};

// Limits opening by scheme only; "*" in address mode also crosses slashes.
constexpr std::array<ScopeEntry, 4> kOpenerAllow{{
    {ScopeKind::Url, "mailto:*"},
    {ScopeKind::Url, "tel:*"},
    {ScopeKind::Url, "http://*"},
    {ScopeKind::Url, "https://*"},
}};

// Command scopes by number: 1 and 2 for the two file reads of the push
// token, 3 to 7 for the five HTTP commands.
constexpr int kScopeCount = 7;

// One row for each grant; a command without a row is refused. A pair may repeat:
// "fs|read_text_file" has a plain row and one with scope 2, and both count as the same command.
// Adding or removing a command means changing the asserted number below.
constexpr auto kGrants = std::to_array<Grant>({
    {"app", "bundle_type"},
    {"app", "identifier"},
    {"app", "name"},
    {"app", "register_listener"},
    {"app", "remove_listener"},
    {"app", "supports_multiple_windows"},
    {"app", "shell_version"},
    {"app", "version"},

    {"autostart", "disable"},
    {"autostart", "enable"},
    {"autostart", "is_enabled"},

    {"dialog", "message"},
    {"dialog", "open"},
    {"dialog", "save"},

    {"disto", "orientation"},
    {"disto", "simulate"},
    {"disto", "start"},
    {"disto", "status"},
    {"disto", "stop"},
    {"disto", "trigger"},

    {"event", "emit"},
    {"event", "emit_to"},
    {"event", "listen"},
    {"event", "unlisten"},

    {"fs", "exists"},
    {"fs", "exists", 1},
    {"fs", "mkdir"},
    {"fs", "open"},
    {"fs", "read_dir"},
    {"fs", "read_file"},
    {"fs", "read_file"},
    {"fs", "read_text_file"},
    {"fs", "read_text_file", 2},
    {"fs", "read_text_file_lines"},
    {"fs", "read_text_file_lines"},
    {"fs", "read_text_file_lines_next"},
    {"fs", "read_text_file_lines_next"},
    {"fs", "write"},
    {"fs", "write_file"},

    {"http", "fetch", 3},
    {"http", "fetch_cancel", 4},
    {"http", "fetch_send", 5},
    {"http", "fetch_read_body", 6},
    {"http", "fetch_cancel_body", 7},

    {"image", "from_bytes"},
    {"image", "from_path"},
    {"image", "new"},
    {"image", "rgba"},
    {"image", "size"},

    {"menu", "append"},
    {"menu", "create_default"},
    {"menu", "get"},
    {"menu", "insert"},
    {"menu", "is_checked"},
    {"menu", "is_enabled"},
    {"menu", "items"},
    {"menu", "new"},
    {"menu", "popup"},
    {"menu", "prepend"},
    {"menu", "remove"},
    {"menu", "remove_at"},
    {"menu", "set_accelerator"},
    {"menu", "set_as_app_menu"},
    {"menu", "set_as_help_menu_for_nsapp"},
    {"menu", "set_as_window_menu"},
    {"menu", "set_as_windows_menu_for_nsapp"},
    {"menu", "set_checked"},
    {"menu", "set_enabled"},
    {"menu", "set_icon"},
    {"menu", "set_text"},
    {"menu", "text"},

    {"notification", "batch"},
    {"notification", "cancel"},
    {"notification", "check_permissions"},
    {"notification", "create_channel"},
    {"notification", "delete_channel"},
    {"notification", "get_active"},
    {"notification", "get_pending"},
    {"notification", "is_permission_granted"},
    {"notification", "list_channels"},
    {"notification", "notify"},
    {"notification", "permission_state"},
    {"notification", "register_action_types"},
    {"notification", "register_listener"},
    {"notification", "remove_active"},
    {"notification", "remove_listener"},
    {"notification", "request_permission"},
    {"notification", "show"},

    {"opener", "open_url"},
    {"opener", "reveal_item_in_dir"},

    {"os", "arch"},
    {"os", "exe_extension"},
    {"os", "family"},
    {"os", "locale"},
    {"os", "os_type"},
    {"os", "platform"},
    {"os", "version"},

    {"path", "basename"},
    {"path", "dirname"},
    {"path", "extname"},
    {"path", "is_absolute"},
    {"path", "join"},
    {"path", "normalize"},
    {"path", "resolve"},
    {"path", "resolve_directory"},

    {"resources", "close"},

    {"tray", "get_by_id"},
    {"tray", "new"},
    {"tray", "remove_by_id"},
    {"tray", "set_icon"},
    {"tray", "set_icon_as_template"},
    {"tray", "set_icon_with_as_template"},
    {"tray", "set_menu"},
    {"tray", "set_show_menu_on_left_click"},
    {"tray", "set_temp_dir_path"},
    {"tray", "set_title"},
    {"tray", "set_tooltip"},
    {"tray", "set_visible"},

    {"webview", "get_all_webviews"},
    {"webview", "internal_toggle_devtools"},
    {"webview", "webview_position"},
    {"webview", "webview_size"},

    // Queries only: the page cannot move, resize, show, hide or close the window.
    {"window", "activity_name"},
    {"window", "available_monitors"},
    {"window", "current_monitor"},
    {"window", "cursor_position"},
    {"window", "get_all_windows"},
    {"window", "inner_position"},
    {"window", "inner_size"},
    {"window", "internal_toggle_maximize"},
    {"window", "is_always_on_top"},
    {"window", "is_closable"},
    {"window", "is_decorated"},
    {"window", "is_enabled"},
    {"window", "is_focused"},
    {"window", "is_fullscreen"},
    {"window", "is_maximizable"},
    {"window", "is_maximized"},
    {"window", "is_minimizable"},
    {"window", "is_minimized"},
    {"window", "is_resizable"},
    {"window", "is_visible"},
    {"window", "monitor_from_point"},
    {"window", "outer_position"},
    {"window", "outer_size"},
    {"window", "primary_monitor"},
    {"window", "scale_factor"},
    {"window", "scene_identifier"},
    {"window", "theme"},
    {"window", "title"},
});

// Counts a row only when no earlier row has the same plugin and command, so the 150 rows give 145
// commands.
consteval std::size_t distinct_commands() {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kGrants.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j)
      seen = seen || (kGrants[j].plugin == kGrants[i].plugin && kGrants[j].command == kGrants[i].command);
    if (!seen) ++n;
  }
  return n;
}
static_assert(distinct_commands() == 145, "the capability grants 145 plugin commands");
// Keeps a mistyped number out of the table; command_scope would answer it with an empty scope, and
// the grant would lose its patterns unnoticed.
static_assert(std::ranges::all_of(kGrants,
                                  [](const Grant& g) { return g.scope >= 0 && g.scope <= kScopeCount; }));

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

std::span<const Grant> granted_commands() {
  return kGrants;
}

// Numbers that share a scope return the same entries. The spans point into static tables, so the
// result may be kept.
Scope command_scope(int number) {
  if (number == 1 || number == 2) return {kApnsToken, {}};
  if (number >= 3 && number <= kScopeCount) return {kHttpAllow, {}};
  return {};
}

// For a plugin without a global scope both lists are empty, which allows nothing by itself;
// whether that matters depends on the command checking scopes.
Scope global_scope(std::string_view plugin) {
  if (plugin == "fs") return {kFsAllow, kFsDeny};
  if (plugin == "opener") return {kOpenerAllow, {}};
  return {};
}

// For "plugin:fs|exists" from "main", two rows match. The first adds no command scope, the second
// adds scope 1, and the global scope is that of "fs".
core::Result<CallScopes> authorize(std::string_view key, std::string_view window, Origin origin) {
  const auto refuse = [&] { return core::fail("Command " + std::string(key) + " not allowed by ACL"); };
  if (origin != Origin::App || !key.starts_with(kPluginPrefix)) return refuse();
  const std::string_view address = key.substr(kPluginPrefix.size());
  // Splits at the first bar; a later one stays in the command, which then matches no row.
  const std::size_t bar = address.find('|');
  if (bar == std::string_view::npos) return refuse();
  const std::string_view plugin = address.substr(0, bar), command = address.substr(bar + 1);

  // The pattern has no wildcard, so the label must be exactly "main".
  const bool window_matches = std::ranges::any_of(
      kWindowPatterns, [&](std::string_view pattern) { return glob_match(pattern, window, GlobMode::Path); });
  CallScopes scopes{{}, global_scope(plugin)};
  bool granted = false;
  // Runs through the whole table without stopping at the first match, because later rows can add
  // scopes to the same command.
  for (const Grant& g : kGrants) {
    if (g.plugin != plugin || g.command != command || !window_matches) continue;
    granted = true;
    if (g.scope != 0) scopes.command.push_back(command_scope(g.scope));
  }
  // An empty scope list is a valid grant, so a flag and not the list decides.
  if (!granted) return refuse();
  return scopes;
}

}  // namespace shell::acl
