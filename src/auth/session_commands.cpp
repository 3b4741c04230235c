/*
 * Answers from the shared sign-in slots by copying under a read lock, and signs out by clearing
 * the session before the back end.
 */
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/auth/auth_command_table.hpp"

namespace solvaro::auth {

core::Result<std::optional<AuthSession>> get_current_tenant(SignInState& sign_in) {
  auto slot = TRY(sign_in.session->read());
  return *slot;
}

core::Result<std::optional<OfflineIdentity>> get_offline_identity(SignInState& sign_in) {
  std::optional<OfflineIdentity> held;
  {
    // The block ends the read lock before the freshness check, which works on the copy.
    auto slot = TRY(sign_in.offline_identity->read());
    held = *slot;
  }
  if (held && !offline_identity_is_fresh(*held, sign_in.clock->now())) held.reset();
  return held;
}

core::Result<void> logout(SignInState& sign_in) {
  TRY(clear_session(sign_in));
  TRY(clear_backend(*sign_in.backend));
  say(*sign_in.out, "👋 User logged out");
  return {};
}

AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
