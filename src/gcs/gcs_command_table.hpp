// The cloud storage explorer's slice of the command table.
#pragma once

#include "solvaro/command/command.hpp"
#include "solvaro/gcs/connection_commands.hpp"
#include "solvaro/gcs/listing_commands.hpp"
#include "solvaro/gcs/training_commands.hpp"
#include "solvaro/gcs/transfer_commands.hpp"

namespace solvaro::gcs {

inline constexpr auto kCommands =
    command::merge_command_tables(kConnectionCommands, kListingCommands, kTransferCommands, kTrainingCommands);

}  // namespace solvaro::gcs
