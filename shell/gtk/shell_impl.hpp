// The state behind `shell::Shell`, shared by the window and web-view code.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "shell/app_info.hpp"
#include "shell/app_shell.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/bridge.hpp"
#include "shell/resource_table.hpp"
#include "shell/task_threads.hpp"

namespace shell {

struct Shell::Impl {
  ShellOptions options;
  Bridge bridge;
  AppInfoPlugin app_info;
  AssetScope asset_scope;
  std::string token;  // the per-run secret of the page's bridge shim
  std::string shim;   // the shim's source with the secret filled in
  bool automation = false;

  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  bool hide_on_close = false;
  int exit_code = 0;
  std::function<void(std::string)> external_navigation;
  std::string refused_uri;  // the foreign address last kept from the main view
  // The page now showing: whether it is the app's, and which load of it.
  // Answers go only to the load that made the call, events only to the app.
  bool app_page_showing = false;
  std::uint64_t page_load = 0;
  // The objects the main view's commands keep between calls.
  std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>();
  // Cleared on the main thread when the shell shuts down; queued tasks hold a
  // copy and do nothing once it is false.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  // The workers feeding asset responses; they touch nothing of the shell.
  TaskThreads asset_streams;

  explicit Impl(ShellOptions opts);
};

namespace gtk {

// Creates the web context with the app and asset schemes and the bridge.
void create_web_context(Shell::Impl& impl);
// Creates the main view inside `impl.window` and loads the page. Fails only
// in a test build whose page script cannot be read.
core::Result<void> create_web_view(Shell::Impl& impl);
// Shows the page's own notifications through the desktop's notification
// service, with a click reaching the page.
void show_page_notifications_on_desktop(WebKitWebView* view);
// Delivers an event to the page's listeners (main thread).
void deliver_event(Shell::Impl& impl, const std::string& event, const std::string& payload_json);

}  // namespace gtk
}  // namespace shell
