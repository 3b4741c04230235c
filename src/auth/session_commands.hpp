// Commands that tell the page who is signed in.
#pragma once

#include <array>
#include <optional>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/directory/offline_identity.hpp"

namespace solvaro::auth {

// The remembered identity while it is fresh now, else none. A stale one
// stays where it is until the next sign-in or sign-out.
core::Result<std::optional<OfflineIdentity>> get_offline_identity(SignInState& sign_in);

// The commands of this file, for the table (see solvaro/command/command.hpp).
#define AUTH_SESSION_COMMANDS(X) X(get_offline_identity, task, get_offline_identity)
AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSessionCommands{AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_ENTRY)};

}  // namespace solvaro::auth
