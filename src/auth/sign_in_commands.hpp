// The sign-in roads the page calls: password, Google on the desktop, an
// e-mailed code, Apple and Android Google; and the password reset.
#pragma once

#include <array>

#include "solvaro/auth/code_signin.hpp"
#include "solvaro/auth/identity_token_signin.hpp"
#include "solvaro/auth/login.hpp"
#include "solvaro/auth/oauth/google_signin_completion.hpp"
#include "solvaro/auth/oauth/google_signin_start.hpp"
#include "solvaro/auth/password_reset.hpp"
#include "solvaro/command/command.hpp"

namespace solvaro::auth {

// The commands of this file, for the table (see solvaro/command/command.hpp).
#define AUTH_SIGN_IN_COMMANDS(X)                                                   \
  X(login, task, login)                                                            \
  X(start_google_oauth, task, start_google_oauth)                                  \
  X(complete_google_oauth, task, complete_google_oauth)                            \
  X(complete_code_signin, task, complete_code_signin)                              \
  X(complete_apple_signin, task, complete_apple_signin)                            \
  X(complete_android_google_signin, task, complete_android_google_signin)          \
  X(send_password_reset_email, task, send_password_reset_email)
AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSignInCommands{AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::auth
