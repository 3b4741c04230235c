// The capture stamp burned into a photo, as the AI model read it off the
// picture. Only the position is numeric; accuracy, altitude, compass and time
// stay the texts printed on the stamp, units included.
#pragma once

#include <optional>
#include <string>

#include "core/json/record.hpp"

namespace solvaro {

struct OverlayMetadata {
  std::optional<std::string> address;
  std::optional<std::string> postcode;
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<std::string> gps_accuracy;
  std::optional<std::string> altitude;
  std::optional<std::string> compass;
  std::optional<std::string> installer_name;
  std::optional<std::string> timestamp;  // as printed; never parsed
  bool has_overlay = false;

  friend bool operator==(const OverlayMetadata&, const OverlayMetadata&) = default;
};

constexpr auto json_record(const OverlayMetadata*) {
  using core::json::field;
  using F = OverlayMetadata;
  return core::json::record<F>("OverlayMetadata", field("address", &F::address),
                               field("postcode", &F::postcode), field("latitude", &F::latitude),
                               field("longitude", &F::longitude), field("gps_accuracy", &F::gps_accuracy),
                               field("altitude", &F::altitude), field("compass", &F::compass),
                               field("installer_name", &F::installer_name), field("timestamp", &F::timestamp),
                               field("has_overlay", &F::has_overlay));
}

}  // namespace solvaro
