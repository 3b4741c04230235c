/*
 * Turns the four gcs command lists into one constant table of descriptions, which the generator
 * reads through a span.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/database/settings_queries.hpp"
#include "solvaro/gcs/connection_commands.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"
#include "solvaro/gcs/listing_commands.hpp"
#include "solvaro/gcs/object_names.hpp"
#include "solvaro/gcs/training_commands.hpp"
#include "solvaro/gcs/transfer_commands.hpp"
#include "solvaro/media/media_naming.hpp"

namespace solvaro::gcs {
namespace {

// Being constexpr, the table accepts only entries that are constant expressions; anything needing
// run-time work stops the build.
constexpr command::Description kDescriptions[]{
    GCS_CONNECTION_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    GCS_LISTING_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    GCS_TRANSFER_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    GCS_TRAINING_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::gcs

namespace solvaro::tools {

std::span<const command::Description> gcs_descriptions() {
  // Converting the array to a span takes the length along, with no count to maintain.
  return solvaro::gcs::kDescriptions;
}

}  // namespace solvaro::tools
