#include "solvaro/media/ai/ai_command_table.hpp"

namespace solvaro::media::ai {

MEDIA_AI_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media::ai
