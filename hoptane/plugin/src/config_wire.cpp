/*
 * Parses the configuration section and turns it into an UpdaterConfig only once its endpoints pass
 * the scheme check.
 */
#include "hoptane/config_wire.hpp"

#include <algorithm>

namespace hoptane {

std::expected<UpdaterConfig, UpdaterError> read_updater_config(const core::json::Value& section) {
  core::Result<ConfigWire> wire = core::json::from_value<ConfigWire>(section);
  if (!wire) return std::unexpected(updater_error::Json{wire.error().message});
  // The parser already lower-cased the scheme.
  if (!wire->dangerous_insecure_transport_protocol &&
      !std::ranges::all_of(wire->endpoints, [](const core::Url& url) { return url.scheme == "https"; }))
    return std::unexpected(updater_error::InsecureEndpoint{});
  // An empty endpoint list gets here too, since all_of holds for an empty range.
  return UpdaterConfig{std::move(*wire)};
}

}  // namespace hoptane
