// The desktop shell as the application sees it: one main window with the web
// view, the bridge that hands page calls to the command table, and events to
// the page. Built once per process; `run` owns the main thread until quit.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "shell/bridge.hpp"
#include "shell/embedded.hpp"

namespace shell {

// Sends events to every listener of the page. Safe from any thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  // `payload_json` is the event's JSON text ("null" for none). Dropped when
  // the window is gone or the shell is shutting down.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
};

struct ShellOptions {
  const EmbeddedAssets* ui = nullptr;  // the interface's packed files
  std::string_view content_security_policy;
  std::filesystem::path app_data_dir;  // "$APPDATA" of the asset scope; holds the web view's storage
  std::vector<std::string> args;  // the command line; "--automation" lets WebKitWebDriver drive the window
  CommandHandler* commands = nullptr;
};

class Shell : public EventSink {
 public:
  // Initialises GTK; fails when there is no display.
  static core::Result<std::unique_ptr<Shell>> create(ShellOptions options);
  ~Shell() override;

  // Registration of plugins and the plugin gate, before `run`.
  Bridge& bridge();

  // Called with every address the main view was kept from navigating to
  // (links to other origins, new windows); the opener takes them.
  void on_external_navigation(std::function<void(std::string uri)> handler);

  // Creates the window "main" (shown), runs `setup` once on the main thread,
  // then the event loop until `quit`. Returns the exit code, or the setup's error.
  core::Result<int> run(std::function<core::Result<void>(Shell&)> setup);

  // Ends the event loop with `code`. Safe from any thread.
  void quit(int code);

  // Runs `task` on the main thread. Safe from any thread.
  void post(std::function<void()> task);

  // Main window, main thread only.
  void show_main_window();
  void hide_main_window();
  bool main_window_visible() const;
  // Closing the window hides it instead (the process keeps running).
  void hide_on_close();

  void emit(std::string_view event, std::string payload_json) override;
  // The same from the main thread, sent at once; fails when the page cannot
  // be reached (no web view, or the shell is shutting down).
  core::Result<void> emit_now(std::string_view event, std::string payload_json);

  struct Impl;

 private:
  explicit Shell(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
