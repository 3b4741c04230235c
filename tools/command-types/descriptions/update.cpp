/*
 * Turns the updater's command table into a constant array of descriptions, exposed as a span of
 * static storage that the tool's main copies into its joined list.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/update/install_failure.hpp"
#include "solvaro/update/update_command_table.hpp"
#include "solvaro/update/update_commands.hpp"

namespace solvaro::update {
namespace {

constexpr command::Description kDescriptions[]{
    UPDATE_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::update

namespace solvaro::tools {

std::span<const command::Description> update_descriptions() {
  return solvaro::update::kDescriptions;
}

}  // namespace solvaro::tools
