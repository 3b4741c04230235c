// What is read out of the AI proxy's reply (the model's generateContent
// answer): the answer text of the first part of the first candidate, and the
// name of the model that answered.
#pragma once

#include <string>
#include <string_view>

#include "core/json/value.hpp"

namespace solvaro::media::ai {

// candidates[0].content.parts[0].text, unchanged; "" when any step is missing
// or of another kind.
std::string_view ai_reply_text(const core::json::Value& reply);

// The trimmed "modelUsed", else the trimmed "modelVersion", else "photo-analysis".
std::string ai_model_name(const core::json::Value& reply);

}  // namespace solvaro::media::ai
