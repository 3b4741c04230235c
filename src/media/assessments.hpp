// The two verdicts of a photo check: is the photo good enough to document the
// job, and does it show what its phase needs. Every member is required; the
// lists are taken as they come (duplicates and empty texts stay).
#pragma once

#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct QualityAssessment {
  bool is_acceptable = false;
  std::vector<std::string> issues;  // short issue codes; may be empty
  std::string reason;

  friend bool operator==(const QualityAssessment&, const QualityAssessment&) = default;
};

struct RelevanceAssessment {
  bool is_relevant = false;
  bool phase_applicable = false;  // false: the verdict does not apply at all
  std::vector<std::string> expected_equipment;
  std::vector<std::string> found_equipment;
  std::vector<std::string> missing_equipment;
  std::string reason;

  friend bool operator==(const RelevanceAssessment&, const RelevanceAssessment&) = default;
};

constexpr auto json_record(const QualityAssessment*) {
  using core::json::field;
  using F = QualityAssessment;
  return core::json::record<F>("QualityAssessment", field("is_acceptable", &F::is_acceptable),
                               field("issues", &F::issues), field("reason", &F::reason));
}

constexpr auto json_record(const RelevanceAssessment*) {
  using core::json::field;
  using F = RelevanceAssessment;
  return core::json::record<F>(
      "RelevanceAssessment", field("is_relevant", &F::is_relevant),
      field("phase_applicable", &F::phase_applicable), field("expected_equipment", &F::expected_equipment),
      field("found_equipment", &F::found_equipment), field("missing_equipment", &F::missing_equipment),
      field("reason", &F::reason));
}

}  // namespace solvaro
