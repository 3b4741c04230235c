// Commands that tell the page who is signed in, and sign out.
#pragma once

#include <array>
#include <optional>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/directory/offline_identity.hpp"

namespace solvaro::auth {

// A copy of the held session, tokens as held (an expired one too), or none.
core::Result<std::optional<AuthSession>> get_current_tenant(SignInState& sign_in);

// The remembered identity while it is fresh now, else none. A stale one
// stays where it is until the next sign-in or sign-out.
core::Result<std::optional<OfflineIdentity>> get_offline_identity(SignInState& sign_in);

// Forgets the session, the remembered identity and its file, then the active
// back end, one lock after the other, and says "👋 User logged out". When the
// file stays, fails with its text: the session is gone, the back end still
// active. Calls no provider operation; the provider cache stays.
core::Result<void> logout(SignInState& sign_in);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::auth
