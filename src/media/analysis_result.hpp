// The result of one AI analysis of one photo. It travels in one JSON form:
// the reply of the analysis commands, the `analysis` argument of a save, the
// text of a stored analysis and the nested object of a listed one. Only
// `profile` and `success` are required; `model_used` may also be left off the
// end of the array form. An empty list is present, not absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "solvaro/media/assessments.hpp"
#include "solvaro/media/detected_object.hpp"
#include "solvaro/media/overlay_metadata.hpp"

namespace solvaro {

struct AnalysisResult {
  std::string profile;
  bool success = false;
  std::optional<std::string> error;
  std::optional<std::string> suggested_file_type;
  std::optional<std::string> caption;
  std::optional<std::vector<std::string>> suggested_tags;
  std::optional<std::string> extracted_text;
  std::optional<std::vector<DetectedObject>> detected_objects;
  std::optional<std::vector<SegmentedObject>> segmented_objects;
  std::optional<std::uint32_t> image_width;
  std::optional<std::uint32_t> image_height;
  std::optional<std::string> raw_response;
  std::optional<QualityAssessment> quality_assessment;
  std::optional<RelevanceAssessment> relevance_assessment;
  std::optional<OverlayMetadata> overlay_metadata;
  std::optional<std::string> model_used;

  friend bool operator==(const AnalysisResult&, const AnalysisResult&) = default;
};

constexpr auto json_record(const AnalysisResult*) {
  using core::json::field;
  using F = AnalysisResult;
  return core::json::record<F>(
      "AnalysisResult", field("profile", &F::profile), field("success", &F::success),
      field("error", &F::error), field("suggested_file_type", &F::suggested_file_type),
      field("caption", &F::caption), field("suggested_tags", &F::suggested_tags),
      field("extracted_text", &F::extracted_text), field("detected_objects", &F::detected_objects),
      field("segmented_objects", &F::segmented_objects), field("image_width", &F::image_width),
      field("image_height", &F::image_height), field("raw_response", &F::raw_response),
      field("quality_assessment", &F::quality_assessment),
      field("relevance_assessment", &F::relevance_assessment),
      field("overlay_metadata", &F::overlay_metadata), field("model_used", &F::model_used).defaulted());
}

// The compact JSON kept in a stored analysis's `analysis_data`: all sixteen
// members, absent ones and non-finite numbers as null.
std::string serialize_analysis_result(const AnalysisResult& result);

// One whole JSON text; failures end with the position.
core::Result<AnalysisResult> analysis_result_from_json(std::string_view text);

// A stored analysis's text as a result. Text that does not read as one (not
// JSON, or JSON of another shape) gives the empty record, `profile` "" and
// `success` false, so one damaged row never hides the others.
AnalysisResult stored_analysis_result(std::string_view analysis_data);

}  // namespace solvaro
