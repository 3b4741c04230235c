/*
 * Turns the plugin's configuration section and construction options into the registered state, and
 * that state into the settings of a check. `setup_updater` comes first: it reads the section, has
 * `make_updater_state` lay the options over it and starts the clean-up thread. `updater_builder`
 * then copies the state and adds what the application supplies, such as its version, arguments and
 * HTTP clients. Both name the application through `resolve_app_id`.
 */
#include "hoptane/plugin_state.hpp"

#include <system_error>
#include <thread>
#include <utility>

#include "core/base/log.hpp"
#include "hoptane/installer.hpp"

namespace hoptane {

// Only the presence of a configured `app` is tested, so an empty text there still wins; an empty
// identifier is passed over.
std::string resolve_app_id(const UpdaterConfig& config, const AppFacts& app) {
  if (config.app) return *config.app;
  return app.identifier.empty() ? app.name : app.identifier;
}

UpdaterState make_updater_state(const UpdaterPluginBuilder& options, UpdaterConfig config) {
  // Installer arguments are appended, and only where a `windows` section exists to hold them:
  // configured {a} with option {b} gives {a, b}. The options below replace the configured value.
  if (!options.installer_args.empty() && config.windows) {
    auto& args = config.windows->installer_args;
    args.insert(args.end(), options.installer_args.begin(), options.installer_args.end());
  }
  if (options.pubkey) config.pubkey = *options.pubkey;
  if (options.channel) config.channel = *options.channel;
  if (options.app) config.app = *options.app;
  if (options.trust_list) config.trust_list = *options.trust_list;
  // This tests whether the option was given, not its value, so an explicit false overrides a
  // configured true.
  if (options.require_sidecar) config.require_sidecar = *options.require_sidecar;
  if (options.allow_legacy_signatures) config.allow_legacy_signatures = *options.allow_legacy_signatures;
  if (options.max_artifact_size) config.max_artifact_size = *options.max_artifact_size;
  return UpdaterState{options.headers, std::move(config), options.target, options.state_dir,
                      options.version_comparator};
}

std::expected<UpdaterState, UpdaterError> setup_updater(const core::json::Value& section,
                                                        const UpdaterPluginBuilder& options, const AppFacts& app,
                                                        std::filesystem::path installer_folder) {
  std::expected<UpdaterConfig, UpdaterError> config = read_updater_config(section);
  if (!config) return std::unexpected(std::move(config.error()));
  UpdaterState state = make_updater_state(options, std::move(*config));
  try {
    // The thread can outlive this call, so it owns copies of the id and the folder. The id comes
    // from the merged configuration, so an `app` option counts.
    std::thread([app_id = resolve_app_id(state.config, app), folder = std::move(installer_folder)] {
      // Nothing may leave a detached thread: an exception there ends the program.
      try {
        remove_leftover_installers(app_id, folder);
      } catch (const std::exception& e) {
        core::logger("hoptane::updater")->warn("leftover installers not removed: {}", e.what());
      }
    }).detach();
  } catch (const std::system_error&) {
    return std::unexpected(updater_error::Shell{"failed to spawn thread"});
  }
  return state;
}

UpdaterBuilder updater_builder(const UpdaterState& state, const AppFacts& app) {
  UpdaterBuilder builder;
  builder.config = state.config;
  builder.app_name = resolve_app_id(builder.config, app);
  SidecarState sidecar;
  // An unresolved data folder does not stop the check: `folder` stays unset unless `state_dir`
  // fills it below.
  if (core::Result<std::filesystem::path> data = app.data_folder ? app.data_folder() : core::fail("no data folder")) {
    sidecar.folder = *data / "hoptane";
  } else {
    core::logger("hoptane::updater")
        ->warn("could not resolve the app data directory for updater state: {}", data.error().message);
  }
  builder.current_version = app.version;
  // The option arguments are already merged in here; adding them again would pass them twice.
  if (builder.config.windows) builder.installer_args = builder.config.windows->installer_args;
  builder.restart_after_install = true;
  builder.headers = state.headers;
  if (state.target) builder.target = state.target;
  // Set after the data folder so that it wins, and used as given, without a "hoptane" subfolder.
  if (state.state_dir) sidecar.folder = *state.state_dir;
  builder.sidecar_state = std::make_shared<const SidecarState>(std::move(sidecar));
  builder.current_exe_args = app.args;
  if (state.version_comparator) {
    builder.version_comparator = state.version_comparator;
  } else if (builder.config.allow_downgrades) {
    // With downgrades allowed, any differing version counts as an update: 1.1.0 is accepted while
    // 1.2.0 runs.
    builder.version_comparator = std::make_shared<const std::function<bool(const core::SemVer&, const RemoteRelease&)>>(
        [](const core::SemVer& running, const RemoteRelease& release) { return release.version != running; });
  }
  builder.on_before_exit = app.on_before_exit;
  builder.http = app.http;
  return builder;
}

}  // namespace hoptane
