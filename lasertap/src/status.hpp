// The laser meter's status: the answer of every "disto" command and the
// payload of "disto://state".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "core/json/record.hpp"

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

// Absent members are left out of the written object, never written null.
constexpr auto json_record(const DistoStatus*) {
  using core::json::field;
  return core::json::record<DistoStatus>(
      "DistoStatus", field("state", &DistoStatus::state), field("name", &DistoStatus::name).omit_if_none(),
      field("reason", &DistoStatus::reason).omit_if_none(),
      field("batteryPercent", &DistoStatus::battery_percent).omit_if_none(),
      field("canTrigger", &DistoStatus::can_trigger).omit_if_none(),
      field("orientation", &DistoStatus::orientation).omit_if_none());
}

// The compact JSON of a status: the body of every answer and of "disto://state".
std::string disto_status_json(const DistoStatus& status);

// Reads a bridge's answer; failures read "bad status from the laser bridge: …".
core::Result<DistoStatus> read_disto_status(const core::json::Value& answer);

// What every command answers on a build without a laser bridge.
DistoStatus desktop_status();

// The status published when the bridge fails with `message`.
DistoStatus stopped_answering(const std::string& message);

}  // namespace lasertap
