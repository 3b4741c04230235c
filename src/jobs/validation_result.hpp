// The office's validation of one photo, pulled from the cloud.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct ValidationResult {
  std::string id;
  std::string photo_id;
  std::string job_id;
  std::string phase;
  std::string validation_status;
  double confidence = 0;
  std::vector<std::string> issues;  // stored as a JSON array of texts
  std::optional<std::string> ai_notes;
  std::string validated_at;
  std::string validated_by;
  bool requires_resubmission = false;

  friend bool operator==(const ValidationResult&, const ValidationResult&) = default;
};

// Written as the page receives it: a confidence that is not finite as null.
constexpr auto json_record(const ValidationResult*) {
  using core::json::field;
  using T = ValidationResult;
  return core::json::record<T>(
      "ValidationResult", field("id", &T::id), field("photo_id", &T::photo_id), field("job_id", &T::job_id),
      field("phase", &T::phase), field("validation_status", &T::validation_status),
      field("confidence", &T::confidence), field("issues", &T::issues), field("ai_notes", &T::ai_notes),
      field("validated_at", &T::validated_at), field("validated_by", &T::validated_by),
      field("requires_resubmission", &T::requires_resubmission));
}

}  // namespace solvaro
