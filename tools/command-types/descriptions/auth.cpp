/*
 * Builds the auth module's command descriptions at compile time by expanding its five command
 * lists with one macro, and hands them out as a span.
 */
#include "descriptions.hpp"

#include "solvaro/auth/auth_command_table.hpp"
#include "solvaro/auth/backend_info_commands.hpp"
#include "solvaro/auth/company_commands.hpp"
#include "solvaro/auth/diagnostic_commands.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/auth/sign_in_commands.hpp"
#include "solvaro/command/description.hpp"
#include "solvaro/directory/company_info.hpp"

namespace solvaro::auth {
namespace {

constexpr command::Description kDescriptions[]{
    // No commas stand between the lists, so each expanded entry has to bring its own.
    AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    AUTH_COMPANY_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    AUTH_BACKEND_INFO_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
    AUTH_DIAGNOSTIC_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro::auth

namespace solvaro::tools {

std::span<const command::Description> auth_descriptions() {
  // The array has static storage, so the span stays valid.
  return solvaro::auth::kDescriptions;
}

}  // namespace solvaro::tools
