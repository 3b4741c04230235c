/*
 * Joins the command slices of ten modules into one constant table at compile time and hands it out
 * as a read-only view, which setup_app gives to the dispatcher.
 */
#include "solvaro/app/commands.hpp"

#include "solvaro/auth/auth_command_table.hpp"
#include "solvaro/directory/directory_command_table.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"
#include "solvaro/jobs/jobs_command_table.hpp"
#include "solvaro/media/ai/ai_command_table.hpp"
#include "solvaro/media/media_command_table.hpp"
#include "solvaro/survey/survey_command_table.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"
#include "solvaro/tray/tray_command_table.hpp"
#include "solvaro/update/update_command_table.hpp"

namespace solvaro::app {
namespace {

constexpr auto kCommands =
    command::merge_command_tables(auth::kCommands, kDirectoryLookupCommands, gcs::kCommands, media::kCommands,
                                  media::ai::kCommands, survey::kCommands, jobs::kCommands,
                                  sync::kSyncEngineCommands, tray::kCommands, update::kCommands);
// Checks the merged table rather than each slice, so a name shared by two modules stops the build.
static_assert(command::valid_command_table(kCommands),
              "command names are unique snake_case of 5 to 30 characters");

}  // namespace

// The view points at static storage, so it stays valid for the whole run.
std::span<const command::Command> command_table() {
  return kCommands;
}

}  // namespace solvaro::app
