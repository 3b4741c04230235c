// The platform's link to a Bluetooth laser meter. A request carries a name and
// a JSON payload, may block, and answers JSON text or a failure message.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace lasertap {

class LaserBridge {
 public:
  virtual ~LaserBridge() = default;
  virtual core::Result<std::string> request(std::string_view name, std::string_view payload_json) = 0;
};

// The body of every bridge request on a platform without a laser bridge.
class UnavailableBridge final : public LaserBridge {
 public:
  core::Result<std::string> request(std::string_view, std::string_view) override {
    return core::fail("no laser backend on this platform");
  }
};

}  // namespace lasertap
