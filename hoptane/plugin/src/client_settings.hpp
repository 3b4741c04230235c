// The HTTP client settings of the updater's requests (checks and
// downloads): its user agent, the configuration's certificate switches, the
// time-out or, without one, a floor on speed, the proxy, and the caller's
// hook last.
#pragma once

#include <chrono>
#include <optional>

#include "core/base/url.hpp"
#include "core/net/client.hpp"
#include "hoptane/config_wire.hpp"
#include "hoptane/update.hpp"

namespace hoptane {

struct TransferOptions {
  const UpdaterConfig& config;
  std::optional<std::chrono::milliseconds> timeout;
  const std::optional<core::Url>& proxy;
  bool no_proxy = false;
  const ConfigureClient& configure_client;
  bool log_proxy = false;  // the check says which proxy it uses, the download does not
};

core::net::ClientSettings updater_client_settings(const TransferOptions& options);

}  // namespace hoptane
