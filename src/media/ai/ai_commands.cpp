/*
 * Expands the AI command list once more, with the definition macro, where the included headers
 * bring in the handlers and argument records.
 */
#include "solvaro/media/ai/ai_command_table.hpp"

#include "solvaro/command/command.hpp"
#include "solvaro/media/ai/ai_service_commands.hpp"
#include "solvaro/media/ai/analysis_export.hpp"
#include "solvaro/media/ai/media_analysis.hpp"
#include "solvaro/media/ai/photo_verification.hpp"
#include "solvaro/media/ai/stored_analyses.hpp"

namespace solvaro::media::ai {

MEDIA_AI_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media::ai
