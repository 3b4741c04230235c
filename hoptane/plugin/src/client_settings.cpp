/*
 * Builds the client settings in layers: certificate switches, time limits, proxy, then the
 * caller's hook over the result.
 */
#include "hoptane/client_settings.hpp"

#include <utility>

#include "core/base/log.hpp"

namespace hoptane {

core::net::ClientSettings updater_client_settings(const TransferOptions& options) {
  core::net::ClientSettings settings;
  settings.user_agent = "hoptane/0.1.0";
  settings.verify_peer = !options.config.dangerous_accept_invalid_certs;
  settings.verify_host = !options.config.dangerous_accept_invalid_hostnames;
  settings.connect_timeout = std::chrono::seconds(30);
  if (options.timeout) {
    settings.timeout = *options.timeout;
  } else {
    // No time-out asked for: a stalled or dripping server still ends the exchange.
    settings.speed_floor = core::net::ClientSettings::SpeedFloor{1024, std::chrono::seconds(60)};
  }
  const auto log = core::logger("hoptane::updater");
  // no_proxy wins over a proxy that is also given. With neither, the proxy setting keeps its
  // default.
  if (options.no_proxy) {
    if (options.log_proxy) log->debug("disabling proxy");
    settings.proxy = "";
  } else if (options.proxy) {
    if (options.log_proxy) log->debug("using proxy {}", core::net::loggable_url(options.proxy->href()));
    settings.proxy = options.proxy->href();
  }
  // The hook receives the finished settings and its return value replaces them, so it can override
  // any choice made above.
  if (options.configure_client) settings = (*options.configure_client)(std::move(settings));
  return settings;
}

}  // namespace hoptane
