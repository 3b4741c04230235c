// One offered release, ready to download and install: what evaluating a
// release makes, what the plugin keeps under a resource id between its
// commands and what the application keeps as its pending update.
//
// Copying an `Update` copies every value; the hooks and the sidecar state
// are shared with the record it was copied from. A command that changes a
// setting for one call (headers, time-out, restart) changes a copy, so the
// kept record never changes.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/time.hpp"
#include "core/base/url.hpp"
#include "core/json/value.hpp"
#include "core/net/client_factory.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/sidecar_state.hpp"
#include "hoptane/update_metadata.hpp"

namespace hoptane {

// HTTP headers in the order they are sent; a name may repeat.
using HeaderMap = std::vector<std::pair<std::string, std::string>>;

// Changes the HTTP client settings of a request last, after every other
// setting (tests lower the time-outs through it).
using ConfigureClient = std::shared_ptr<const std::function<core::net::ClientSettings(core::net::ClientSettings)>>;

struct Update {
  SidecarSummary zk;  // empty when the release has no sidecar
  std::string current_version;
  std::string version;
  std::optional<core::OffsetDateTime> date;
  std::optional<std::string> body;
  core::json::Value raw_json;  // the whole manifest as the endpoint sent it
  std::string target;
  core::Url download_url;
  std::string signature;
  std::optional<core::Url> store_url;
  HeaderMap headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<core::Url> proxy;
  bool no_proxy = false;
  std::filesystem::path extract_path;  // the running program's folder
  UpdaterConfig config;
  std::string app_name;
  std::vector<std::string> installer_args;
  std::vector<std::string> current_exe_args;
  std::shared_ptr<const SidecarState> sidecar_state;
  std::shared_ptr<const std::function<void()>> on_before_exit;  // runs just before the installer takes over
  ConfigureClient configure_client;
  core::net::ClientFactory http;  // the updater's
  bool restart_after_install = true;
};

}  // namespace hoptane
