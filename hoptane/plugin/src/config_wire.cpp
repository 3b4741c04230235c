#include "hoptane/config_wire.hpp"

namespace hoptane {

core::Result<ConfigWire> read_config_wire(const core::json::Value& value) {
  return core::json::from_value<ConfigWire>(value);
}

}  // namespace hoptane
