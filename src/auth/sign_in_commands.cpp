/*
 * Expands the sign-in command table with the runner-definition macro.
 */
#include "solvaro/auth/sign_in_commands.hpp"
#include "solvaro/auth/auth_command_table.hpp"

namespace solvaro::auth {

AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
