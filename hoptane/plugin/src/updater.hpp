// One update check: the builder that collects its settings, the `Updater`
// it makes, and the check itself, which asks the configured endpoints one
// after another and evaluates the first release one of them sends.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/clock.hpp"
#include "core/base/semver.hpp"
#include "core/base/url.hpp"
#include "hoptane/bundle_type.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/release_wire.hpp"
#include "hoptane/update.hpp"
#include "hoptane/updater_error.hpp"

namespace hoptane {

// True: the release is offered, whatever the version rules say.
using VersionComparator = std::shared_ptr<const std::function<bool(const core::SemVer&, const RemoteRelease&)>>;

// A check reply longer than this is refused as an unreadable body.
inline constexpr std::size_t kCheckBodyLimit = 4u << 20;

struct Updater;

// The settings of one check, turned into an `Updater` by build().
struct UpdaterBuilder {
  core::SemVer current_version;
  UpdaterConfig config;
  std::string app_name;
  std::vector<std::string> installer_args;
  std::vector<std::string> current_exe_args;
  bool restart_after_install = true;
  HeaderMap headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<core::Url> proxy;
  bool no_proxy = false;
  std::optional<std::string> target;
  VersionComparator version_comparator;
  std::shared_ptr<const std::function<void()>> on_before_exit;
  ConfigureClient configure_client;
  core::net::ClientFactory http;  // the app's: its quit ends the check and the download
  std::shared_ptr<const SidecarState> sidecar_state = std::make_shared<const SidecarState>();
  BundleType bundle_type = current_bundle_type();
  std::shared_ptr<const core::Clock> clock = std::make_shared<const core::SystemClock>();
  // The running program file; none: the system's answer for this process.
  std::optional<std::filesystem::path> executable;

  // Adds one header, replacing an earlier one of the same name (ASCII case
  // ignored). `HttpValue` for a name or value HTTP does not allow.
  std::expected<void, UpdaterError> header(std::string_view name, std::string_view value);

  // `NoEndpoints`, `Io` or `NoExtractPath`.
  [[nodiscard]] std::expected<Updater, UpdaterError> build() const;
};

struct Updater {
  std::vector<core::Url> endpoints;  // never empty
  HeaderMap headers;
  std::optional<std::chrono::milliseconds> timeout;
  std::optional<core::Url> proxy;
  bool no_proxy = false;
  std::optional<std::string> target;
  core::SemVer current_version;
  std::string arch = "x86_64";
  BundleType bundle_type = BundleType::Unknown;
  VersionComparator version_comparator;
  ConfigureClient configure_client;
  core::net::ClientFactory http;
  UpdaterConfig config;
  std::string app_name;
  std::vector<std::string> installer_args;
  std::vector<std::string> current_exe_args;
  bool restart_after_install = true;
  std::shared_ptr<const std::function<void()>> on_before_exit;
  std::shared_ptr<const SidecarState> sidecar_state;
  std::shared_ptr<const core::Clock> clock;
  std::filesystem::path extract_path;
};

// Header checks shared by the builder and the commands' `headers` argument.
bool ascii_iequal(std::string_view a, std::string_view b);  // equal, ASCII case ignored
bool valid_header_name(std::string_view name);
bool valid_header_value(std::string_view value);

// The endpoint with its placeholders filled in and a `channel` parameter
// added unless it has one. Fails with the URL parser's message.
core::Result<core::Url> render_endpoint_url(const Updater& updater, const core::Url& endpoint,
                                            std::string_view target);

// The client settings of a check request.
core::net::ClientSettings check_client_settings(const Updater& updater);

// The target text of a check: the updater's target, else "windows".
std::string check_target(const Updater& updater);

// No update (none), an offered `Update`, or the error that ended the check.
// A stop request ends the request in flight at once.
std::expected<std::optional<Update>, UpdaterError> check(const Updater& updater, std::stop_token stop = {});

}  // namespace hoptane
