// The verdicts of a photo verification read from the model's reply: the
// quality verdict, the relevance verdict decided with the site check, the
// phase and whether an installation type was given, and the capture stamp.
// Generous defaults wherever the answer is incomplete; an answer that is not
// JSON is a result with `success` false. Progress lines go to `out`.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/json/value.hpp"
#include "solvaro/media/analysis_result.hpp"

namespace solvaro::media::ai {

// No phase, "", "pre" and "pre_install", exactly.
bool is_pre_install(const std::optional<std::string>& phase);

AnalysisResult read_verification_reply(const core::json::Value& reply, bool pre_install, bool relevance_asked,
                                       std::ostream& out);

}  // namespace solvaro::media::ai
