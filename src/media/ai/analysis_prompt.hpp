// What is asked of the AI model: the prompt of an analysis profile with the
// form of reply it wants, and the prompt of a photo verification with its
// equipment and phase hint. The texts are fixed to the byte; the schemas are
// compact JSON texts, members in ascending key order, spliced into requests.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace solvaro::media::ai {

struct AnalysisPrompt {
  std::string prompt;
  bool json_reply = false;        // ask for "application/json"
  bool disable_thinking = false;  // thinkingBudget 0
  std::optional<std::string_view> response_schema;  // compact JSON

  friend bool operator==(const AnalysisPrompt&, const AnalysisPrompt&) = default;
};

// The profiles "combined", "segmentation", "auto_classify", "text_extraction",
// "object_detection" and "scene_description", matched exactly; any other
// text gets "Analyze this image. Profile: " and the text, as free text.
AnalysisPrompt build_analysis_prompt(std::string_view profile);

// The equipment of an installation type (lower-cased) and the phase text,
// as "{equipment}\n   Phase: {phase}".
std::string phase_equipment_hint(std::string_view installation_type, std::string_view phase);

// The relevance section and example are asked exactly when an installation
// type is given, the empty text included.
std::string build_verification_prompt(const std::optional<std::string>& installation_type,
                                      const std::optional<std::string>& phase);

// The reply's schema; `relevance` adds the relevance object and its name.
std::string build_verification_schema(bool relevance);

}  // namespace solvaro::media::ai
