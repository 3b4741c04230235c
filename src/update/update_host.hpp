// What the update commands need of the running application and of the
// updater plugin: the pending update, the window layer's facilities, and
// the plugin's registered state with the installer hand-over.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "hoptane/installer.hpp"
#include "hoptane/plugin_state.hpp"
#include "hoptane/update.hpp"

namespace solvaro::update {

// The release the last successful check found; never written to disk.
struct UpdateState {
  core::Guarded<std::optional<hoptane::Update>> pending;
};

enum class DialogKind { info, error };

// The updater plugin as the update commands reach it.
struct UpdaterAccess {
  const hoptane::UpdaterState& state;
  hoptane::AppFacts app;
  hoptane::InstallerPort& port;
  hoptane::BundleType bundle = hoptane::current_bundle_type();
  std::optional<std::string> system_root;
};

// What a program with an updater registers: the plugin's state, the
// installer port, the pending update. Made once; never moves.
struct Updates {
  Updates(hoptane::UpdaterState plugin_state, hoptane::AppFacts app, std::unique_ptr<hoptane::InstallerPort> port)
      : plugin(std::move(plugin_state)), installer(std::move(port)), access{plugin, std::move(app), *installer} {}
  Updates(const Updates&) = delete;
  Updates& operator=(const Updates&) = delete;

  hoptane::UpdaterState plugin;
  std::unique_ptr<hoptane::InstallerPort> installer;
  UpdaterAccess access;
  UpdateState state;
};

// The updater of a program from its "hoptane" section, as the plugin's
// setup makes it (the clean-up of leftover installers started on a thread of
// its own): fails with the configuration's message (the program then cannot
// start).
core::Result<std::unique_ptr<Updates>> make_updates(const core::json::Value& section, hoptane::AppFacts app,
                                                    std::unique_ptr<hoptane::InstallerPort> port);

// The running application as the update commands see it.
class UpdateHost {
 public:
  virtual ~UpdateHost() = default;
  // The updater of this program; null where there is none.
  [[nodiscard]] virtual Updates* updates() = 0;
  // To every window and listener; a failure is the host's to ignore.
  virtual void emit(std::string_view event, std::string payload_json) = 0;
  // Shows, unminimises and focuses "main"; nothing when there is none.
  virtual void show_main_window() = 0;
  // A message with one OK button. `closed` hears once, from any thread: when
  // the user has closed it, or why it could not be shown.
  virtual void message_dialog(DialogKind kind, std::string_view title, std::string_view message,
                              std::function<void(core::Result<void>)> closed) = 0;
  virtual core::Result<std::filesystem::path> data_folder() = 0;
  virtual core::Result<void> restart() = 0;
  [[nodiscard]] virtual std::string app_version() = 0;
};

}  // namespace solvaro::update
