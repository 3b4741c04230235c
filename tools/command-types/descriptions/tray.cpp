/*
 * Expands the tray's command table into a constant array of descriptions and returns a span over
 * it, which the tool's main adds to its joined list.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/tray/new_leads.hpp"
#include "solvaro/tray/tray_command_table.hpp"
#include "solvaro/tray/tray_menu.hpp"

namespace solvaro::tray {
namespace {

constexpr command::Description kDescriptions[]{
    TRAY_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::tray

namespace solvaro::tools {

std::span<const command::Description> tray_descriptions() {
  return solvaro::tray::kDescriptions;
}

}  // namespace solvaro::tools
