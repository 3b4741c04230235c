/*
 * Copies what it needs from the session under a read lock, asks the provider for a renewal after
 * releasing it, then takes the write lock to store the result. Because the session may change
 * between the two locks, it is compared again before the write.
 */
#include "solvaro/auth/session_freshness.hpp"

#include <optional>

#include "solvaro/backend/active_backend.hpp"

namespace solvaro::auth {

core::Result<FreshSession> ensure_fresh_session(SignInState& state) {
  FreshSession fresh;
  std::int64_t expires_at = 0;
  std::optional<core::Secret> refresh_token;
  {
    auto slot = TRY(state.session->read());
    if (!*slot) return core::fail("Not authenticated");
    const AuthSession& session = **slot;
    fresh = {.access_token = session.access_token, .tenant_id = session.tenant_id, .user_id = session.user_id};
    expires_at = session.token_expires_at;
    refresh_token = session.refresh_token;
  }
  // At time 1000 a token expiring at 1121 is returned as it is, while one expiring at 1120 goes on
  // to renewal.
  if (expires_at > state.clock->now().seconds + kFreshnessMargin) return fresh;
  if (!refresh_token) {
    say(*state.err, "⚠️ Access token near expiry and no refresh token available");
    return fresh;
  }

  auto provider = TRY(current_backend_for(*state.backend, fresh.tenant_id));
  auto renewed = provider->refresh_token({.refresh_token = *refresh_token});
  if (!renewed) return core::fail("Token refresh failed: " + renewed.error().message);
  {
    auto slot = TRY(state.session->write());
    // Only into the sign-in it renewed: same company, user and refresh token.
    AuthSession* session = *slot ? &**slot : nullptr;
    if (session != nullptr && session->tenant_id == fresh.tenant_id && session->user_id == fresh.user_id &&
        session->refresh_token == refresh_token) {
      session->access_token = renewed->access_token;
      session->token_expires_at = renewed->expires_at;
      // A renewal without a new refresh token keeps the old one, which the next renewal needs.
      if (renewed->refresh_token) session->refresh_token = renewed->refresh_token;
    }
  }
  say(*state.out, "🔐 Access token refreshed (was expiring)");
  fresh.access_token = std::move(renewed->access_token);
  return fresh;
}

}  // namespace solvaro::auth
