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

}  // namespace solvaro::auth
