#include "hoptane/release_wire.hpp"

namespace hoptane {

core::Result<InnerRemoteRelease> read_release(const core::json::Value& value) {
  return core::json::from_value<InnerRemoteRelease>(value);
}

}  // namespace hoptane
