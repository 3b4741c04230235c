// The laser meter's status: the answer of every "disto" command and the
// payload of "disto://state".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lasertap {

struct DistoStatus {
  std::string state;
  std::optional<std::string> name;
  std::optional<std::string> reason;
  std::optional<std::uint8_t> battery_percent;
  std::optional<bool> can_trigger;
  std::optional<bool> orientation;

  // Equal in all six fields; the poller publishes only changes.
  friend bool operator==(const DistoStatus&, const DistoStatus&) = default;
};

// What every command answers on a build without a laser bridge.
DistoStatus desktop_status();

// The status published when the bridge fails with `message`.
DistoStatus stopped_answering(const std::string& message);

}  // namespace lasertap
