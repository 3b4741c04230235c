// The objects an AI analysis finds in a photo. A box is, by the analysis's
// convention, [ymin, xmin, ymax, xmax] on a 0 to 1000 scale; the records keep
// whatever integers arrive, any number of them, and check only their width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct DetectedObject {
  std::string label;
  std::optional<double> confidence;  // 0.0 to 1.0 by convention
  std::vector<std::int32_t> box_2d;

  friend bool operator==(const DetectedObject&, const DetectedObject&) = default;
};

struct SegmentedObject {
  std::string label;
  std::vector<std::int32_t> box_2d;
  std::optional<std::string> mask;  // a base64 PNG, never decoded here

  friend bool operator==(const SegmentedObject&, const SegmentedObject&) = default;
};

// The members of a detected object in their order; the phase manifest's own
// copy of the record (with its own name in messages) shares them.
template <class T>
constexpr auto detected_object_record(std::string_view name) {
  using core::json::field;
  return core::json::record<T>(name, field("label", &T::label), field("confidence", &T::confidence),
                               field("box_2d", &T::box_2d));
}

constexpr auto json_record(const DetectedObject*) {
  return detected_object_record<DetectedObject>("DetectedObject");
}

constexpr auto json_record(const SegmentedObject*) {
  using core::json::field;
  using F = SegmentedObject;
  return core::json::record<F>("SegmentedObject", field("label", &F::label), field("box_2d", &F::box_2d),
                               field("mask", &F::mask));
}

}  // namespace solvaro
