// The updater plugin's registered state and the one routine that turns it
// into the settings of a check (`updater_builder`), used by the plugin's own
// check and by the application's update commands alike.
#pragma once

#include <filesystem>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/base/semver.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/updater.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

// What the plugin needs to know of the application it updates.
struct AppFacts {
  std::string identifier;  // may be empty
  std::string name;
  core::SemVer version;
  std::vector<std::string> args;  // the command line as recorded at start
  // The application-data folder, or why it cannot be resolved.
  std::function<core::Result<std::filesystem::path>()> data_folder;
  std::shared_ptr<const std::function<void()>> on_before_exit;  // the shell's clean-up
  core::net::ClientFactory http;  // every check and download goes through its clients
};

// The plugin's construction options; every one starts empty.
struct UpdaterPluginBuilder {
  HeaderMap headers;
  std::vector<std::string> installer_args;
  std::optional<std::string> target;
  std::optional<std::string> pubkey;
  std::optional<std::string> channel;
  std::optional<std::string> app;
  std::optional<TrustList> trust_list;
  std::optional<bool> require_sidecar;
  std::optional<bool> allow_legacy_signatures;
  std::optional<std::uint64_t> max_artifact_size;
  std::optional<std::filesystem::path> state_dir;
  VersionComparator version_comparator;
};

// Registered once at setup and never changed.
struct UpdaterState {
  HeaderMap headers;
  UpdaterConfig config;
  std::optional<std::string> target;
  std::optional<std::filesystem::path> state_dir;
  VersionComparator version_comparator;
};

// The configured `app`, else the application's identifier, else its name.
std::string resolve_app_id(const UpdaterConfig& config, const AppFacts& app);

// The setup step without its side effects: the options applied to the configuration.
UpdaterState make_updater_state(const UpdaterPluginBuilder& options, UpdaterConfig config);

// The setup step: the plugin's section read as its configuration, the
// options applied, and the installers earlier updates left in
// `installer_folder` removed on a thread nobody waits for. Fails with the
// configuration's error, or "failed to spawn thread".
std::expected<UpdaterState, UpdaterError> setup_updater(const core::json::Value& section,
                                                        const UpdaterPluginBuilder& options, const AppFacts& app,
                                                        std::filesystem::path installer_folder);

// The settings of one check from the registered state.
UpdaterBuilder updater_builder(const UpdaterState& state, const AppFacts& app);

}  // namespace hoptane
