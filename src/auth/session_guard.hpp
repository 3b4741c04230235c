// The commands' session guard: the one slot holding who is signed in, and
// copies of its ids for a command that needs somebody signed in.
#pragma once

#include <optional>
#include <string>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"

namespace solvaro::auth {

using SessionSlot = core::SharedGuarded<std::optional<AuthSession>>;

// A copy of the signed-in tenant's (user's) id; "Not authenticated" when
// nobody is signed in, the lock's text when the slot is poisoned.
core::Result<std::string> current_tenant_id(SessionSlot& session);
core::Result<std::string> current_user_id(SessionSlot& session);

}  // namespace solvaro::auth
