#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/sync_engine/full_sync.hpp"
#include "solvaro/sync_engine/pull.hpp"
#include "solvaro/sync_engine/status_commands.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"
#include "solvaro/sync_engine/sync_engine_commands.hpp"

namespace solvaro::sync {
namespace {

constexpr command::Description kDescriptions[]{
    SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_FULL_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_PULL_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_STATUS_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::sync

namespace solvaro::tools {

std::span<const command::Description> sync_engine_descriptions() {
  return solvaro::sync::kDescriptions;
}

}  // namespace solvaro::tools
