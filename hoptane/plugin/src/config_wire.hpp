// The updater plugin's configuration (the "hoptane" section of the plugin
// configuration): `ConfigWire` as given, and `UpdaterConfig` once its
// endpoints passed the transport check. Keys are camelCase, most with a
// kebab-case second name; messages name the camelCase one. Only `pubkey` is
// required in the object form; the array form must reach `windows`
// (position 7), which may be null. Each endpoint must parse as a URL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <expected>

#include "core/base/url.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "hoptane/sidecar.hpp"
#include "hoptane/updater_error.hpp"
#include "hoptane/url_field.hpp"

namespace hoptane {

enum class WindowsUpdateInstallMode : std::uint8_t { basic_ui, quiet, passive };

constexpr auto json_words(const WindowsUpdateInstallMode*) {
  using Mode = WindowsUpdateInstallMode;
  return core::json::word_table<Mode>(
      {{Mode::basic_ui, "basicUi"}, {Mode::quiet, "quiet"}, {Mode::passive, "passive"}});
}

struct WindowsConfig {
  std::vector<std::string> installer_args;
  WindowsUpdateInstallMode install_mode = WindowsUpdateInstallMode::passive;
  friend bool operator==(const WindowsConfig&, const WindowsConfig&) = default;
};

inline constexpr std::uint64_t default_max_artifact_size = 1'073'741'824;  // 1 GiB; 0 means no limit

struct ConfigWire {
  bool dangerous_insecure_transport_protocol = false;
  bool dangerous_accept_invalid_certs = false;
  bool dangerous_accept_invalid_hostnames = false;
  std::vector<core::Url> endpoints;  // placeholders still in them
  std::string pubkey;
  bool require_signed_version = true;
  bool allow_downgrades = false;
  std::optional<WindowsConfig> windows;
  std::string channel = "stable";
  bool allow_legacy_signatures = false;
  std::uint64_t max_artifact_size = default_max_artifact_size;
  bool require_sidecar = false;
  std::optional<TrustList> trust_list;
  std::optional<std::string> app;
  friend bool operator==(const ConfigWire&, const ConfigWire&) = default;
};

constexpr auto json_record(const WindowsConfig*) {
  using core::json::field;
  return core::json::record<WindowsConfig>(
      "WindowsConfig",
      field("installerArgs", &WindowsConfig::installer_args).alias("installer-args").defaulted(),
      field("installMode", &WindowsConfig::install_mode).alias("install-mode").defaulted());
}

constexpr auto json_record(const ConfigWire*) {
  using core::json::field;
  using C = ConfigWire;
  return core::json::record<C>(
      "ConfigWire",
      field("dangerousInsecureTransportProtocol", &C::dangerous_insecure_transport_protocol)
          .alias("dangerous-insecure-transport-protocol")
          .defaulted(),
      field("dangerousAcceptInvalidCerts", &C::dangerous_accept_invalid_certs)
          .alias("dangerous-accept-invalid-certs")
          .defaulted(),
      field("dangerousAcceptInvalidHostnames", &C::dangerous_accept_invalid_hostnames)
          .alias("dangerous-accept-invalid-hostnames")
          .defaulted(),
      field("endpoints", &C::endpoints).as<core::json::ListOf<UrlText>>().defaulted(), field("pubkey", &C::pubkey),
      field("requireSignedVersion", &C::require_signed_version).alias("require-signed-version").defaulted(),
      field("allowDowngrades", &C::allow_downgrades).alias("allow-downgrades").defaulted(),
      field("windows", &C::windows), field("channel", &C::channel).alias("release-channel").defaulted(),
      field("allowLegacySignatures", &C::allow_legacy_signatures)
          .alias("allow-legacy-signatures")
          .defaulted(),
      field("maxArtifactSize", &C::max_artifact_size).alias("max-artifact-size").defaulted(),
      field("requireSidecar", &C::require_sidecar).alias("require-sidecar").defaulted(),
      field("trustList", &C::trust_list).alias("trust-list").defaulted(), field("app", &C::app).defaulted());
}

// The effective configuration: only ever made by read_updater_config (and
// changed afterwards only by the plugin's own overrides).
struct UpdaterConfig : ConfigWire {};

// Reads and checks the section. Fails with `Json` (the reader's message) or
// `InsecureEndpoint` for the first endpoint whose scheme is not "https",
// unless `dangerousInsecureTransportProtocol` allows it.
std::expected<UpdaterConfig, UpdaterError> read_updater_config(const core::json::Value& section);

}  // namespace hoptane
