/*
 * Expands the single media AI command list into constant descriptions and returns them as a span.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/media/ai/ai_command_table.hpp"
#include "solvaro/media/ai/ai_service_commands.hpp"
#include "solvaro/media/ai/analysis_export.hpp"
#include "solvaro/media/ai/media_analysis.hpp"
#include "solvaro/media/ai/photo_verification.hpp"
#include "solvaro/media/ai/stored_analyses.hpp"

namespace solvaro::media::ai {
namespace {

// Its own namespace, media::ai, keeps this array apart from the one in solvaro::media.
constexpr command::Description kDescriptions[]{
    MEDIA_AI_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::media::ai

namespace solvaro::tools {

std::span<const command::Description> media_ai_descriptions() {
  return solvaro::media::ai::kDescriptions;
}

}  // namespace solvaro::tools
