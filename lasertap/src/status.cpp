/*
 * Converts a DistoStatus to and from JSON and builds the two "unavailable" statuses, for no bridge
 * and for a failing one.
 */
#include "lasertap/status.hpp"

namespace lasertap {

std::string disto_status_json(const DistoStatus& status) {
  return core::json::to_text(status);
}

core::Result<DistoStatus> read_disto_status(const core::json::Value& answer) {
  auto status = core::json::from_value<DistoStatus>(answer);
  if (!status) return std::unexpected(status.error().context("bad status from the laser bridge"));
  return status;
}

DistoStatus desktop_status() {
  // The other four members stay empty, so the JSON holds just `state` and `reason`.
  return DistoStatus{.state = "unavailable",
                     .reason = "The Bluetooth laser works on iPhone, iPad and Mac for now."};
}

DistoStatus stopped_answering(const std::string& message) {
  return DistoStatus{.state = "unavailable", .reason = "The laser stopped answering: " + message};
}

}  // namespace lasertap
