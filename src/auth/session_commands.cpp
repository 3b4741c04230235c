#include "solvaro/auth/session_commands.hpp"

namespace solvaro::auth {

core::Result<std::optional<OfflineIdentity>> get_offline_identity(AppState& state, core::Timestamp now) {
  std::optional<OfflineIdentity> held;
  {
    auto slot = TRY(state.offline_identity->read());
    held = *slot;
  }
  if (held && !offline_identity_is_fresh(*held, now)) held.reset();
  return held;
}

}  // namespace solvaro::auth
