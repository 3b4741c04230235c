// The signed-in user's access token for a request about to be sent, renewed
// first through the active company's provider when it expires within two
// minutes. Renewal is lazy: nothing runs on a timer. A renewal writes only
// into the session it was made for: when the user signed out, or someone
// signed in anew, while it was in flight, the renewed token goes to the
// caller alone.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/result.hpp"
#include "core/base/secret.hpp"
#include "solvaro/auth/sign_in_state.hpp"

namespace solvaro::auth {

// A token counts as near expiry this many seconds before it expires.
inline constexpr std::int64_t kFreshnessMargin = 120;

// The token to send and whose it is.
struct FreshSession {
  core::Secret access_token;
  std::string tenant_id;
  std::string user_id;
};

// Fails with "Not authenticated", the lock text, "Not logged in - no backend
// provider active" (none active, or it serves another company) or "Token
// refresh failed: {}"; the held session is then left as it was. A token near
// expiry without a refresh token is handed out as it is, with a warning.
core::Result<FreshSession> ensure_fresh_session(SignInState& state);

}  // namespace solvaro::auth
