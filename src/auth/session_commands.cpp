#include "solvaro/auth/session_commands.hpp"

namespace solvaro::auth {

core::Result<std::optional<OfflineIdentity>> get_offline_identity(SignInState& sign_in) {
  std::optional<OfflineIdentity> held;
  {
    auto slot = TRY(sign_in.offline_identity->read());
    held = *slot;
  }
  if (held && !offline_identity_is_fresh(*held, sign_in.clock->now())) held.reset();
  return held;
}

AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
