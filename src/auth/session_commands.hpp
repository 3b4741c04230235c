// Commands that tell the page who is signed in.
#pragma once

#include <optional>

#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "solvaro/app/app_state.hpp"
#include "solvaro/directory/offline_identity.hpp"

namespace solvaro::auth {

// The remembered identity while it is fresh at `now`, else none. A stale one
// stays where it is until the next sign-in or sign-out.
core::Result<std::optional<OfflineIdentity>> get_offline_identity(AppState& state, core::Timestamp now);

}  // namespace solvaro::auth
