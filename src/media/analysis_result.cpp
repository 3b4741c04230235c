/*
 * Converts analysis results to JSON text and back through their one field table; the lenient
 * reader wraps the strict one and drops its error.
 */
#include "solvaro/media/analysis_result.hpp"

namespace solvaro {

std::string serialize_analysis_result(const AnalysisResult& result) {
  return core::json::to_text(result);
}

core::Result<AnalysisResult> analysis_result_from_json(std::string_view text) {
  return core::json::from_text<AnalysisResult>(text);
}

AnalysisResult stored_analysis_result(std::string_view analysis_data) {
  return analysis_result_from_json(analysis_data).value_or(AnalysisResult{});
}

}  // namespace solvaro
