// The model's answer text turned into an analysis result by profile: the
// JSON found inside the text (a code fence, else the first balanced object
// or array), the detections under the names models use, and duplicates of a
// label's boxes removed. Nothing here fails: a reply that cannot be
// understood gives `success` false and its `error`. Progress lines go to `out`.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/json/value.hpp"
#include "solvaro/media/analysis_result.hpp"

namespace solvaro::media::ai {

// The JSON candidate inside a reply text, a part of `text`, or none.
std::optional<std::string_view> extract_json_text(std::string_view text);

// A detection's box: numbers only; whole numbers in the signed 64-bit range
// keep their low 32 bits, others are truncated and clamped to 32 bits.
std::vector<std::int32_t> detection_box(const core::json::Value& list);
// A segment's box: whole numbers in the signed 64-bit range only, low 32 bits.
std::vector<std::int32_t> segment_box(const core::json::Value& list);

AnalysisResult parse_analysis_reply(std::string_view profile, std::string_view reply,
                                    std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                    std::ostream& out);

// Keeps the first of each group of same-label boxes overlapping by more than
// 0.7 of their union; boxes of other than four numbers are always kept.
std::vector<DetectedObject> dedupe_detections(std::vector<DetectedObject> detections, std::ostream& out);

}  // namespace solvaro::media::ai
