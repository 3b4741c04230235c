// The sign-in roads the page calls: password, an e-mailed code, Apple and
// Android Google; and the password reset.
#pragma once

#include <array>

#include "solvaro/auth/login.hpp"
#include "solvaro/command/command.hpp"

namespace solvaro::auth {

// The commands of this file, for the table (see solvaro/command/command.hpp).
#define AUTH_SIGN_IN_COMMANDS(X) X(login, task, login)
AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSignInCommands{AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::auth
