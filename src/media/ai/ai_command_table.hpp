// The AI photo analysis's slice of the command table.
// It lists the commands and declares their runners, and holds no request
// record or body: the table the application merges compiles without them.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::media::ai {

#define MEDIA_AI_COMMANDS(X)                                \
  X(verify_photo_quality, task, verify_photo_quality)       \
  X(analyze_media_with_ai, task, analyze_media)             \
  X(save_media_analysis, task, save_media_analysis)         \
  X(get_media_analysis, task, get_media_analysis)           \
  X(delete_media_analysis, task, delete_media_analysis)     \
  X(apply_analysis_to_media, task, apply_analysis_to_media) \
  X(export_analysis_jsonl, task, export_analysis_jsonl)     \
  X(check_gemini_api_key, task, check_gemini_api_key)       \
  X(set_gemini_api_key, task, set_gemini_api_key)           \
  X(test_gemini_api, task, test_gemini_api)
MEDIA_AI_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kCommands{MEDIA_AI_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::media::ai
