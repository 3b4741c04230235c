// The office's validation of one photo, pulled from the cloud.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

}  // namespace solvaro
