/*
 * Builds one constant array of command descriptions by passing the same macro to four command
 * tables, and hands it out as a span. The tool's main joins that span with those of the other
 * modules, and signatures() then matches entries to commands by name.
 */
#include "descriptions.hpp"

#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/backend/active_backend.hpp"
#include "solvaro/command/description.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/sync_engine/full_sync.hpp"
#include "solvaro/sync_engine/pull.hpp"
#include "solvaro/sync_engine/status_commands.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"
#include "solvaro/sync_engine/sync_engine_commands.hpp"
#include "solvaro/sync_engine/sync_push.hpp"

namespace solvaro::sync {
namespace {

constexpr command::Description kDescriptions[]{
    // No commas stand between the tables, so each expansion has to bring its own trailing one.
    SYNC_PUSH_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_FULL_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_PULL_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    SYNC_STATUS_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::sync

namespace solvaro::tools {

// The span views an array of static storage, so it stays valid after the return.
std::span<const command::Description> sync_engine_descriptions() {
  return solvaro::sync::kDescriptions;
}

}  // namespace solvaro::tools
