/*
 * Changes the shared sign-in slots and looks companies up in the registry. Storing and clearing
 * take the session lock first, release it, then take the identity lock, so neither holds both.
 */
#include "solvaro/auth/sign_in_state.hpp"

#include <string>

#include "core/base/log.hpp"
#include "solvaro/backend/tenant_providers.hpp"

namespace solvaro::auth {

void say(std::ostream& to, std::string_view line) {
  core::console_line(to, "solvaro::auth", spdlog::level::info, line);
}

core::Result<void> store_session(SignInState& state, AuthSession session, core::Timestamp now) {
  // Built before the session is moved into its slot, since the move leaves nothing reliable to
  // read.
  OfflineIdentity identity = offline_identity_from_session(session, now);
  {
    auto slot = TRY(state.session->write());
    *slot = std::move(session);
  }
  // The file is written under the identity lock, so the file and the slot
  // always hold the same sign-in when two finish at once.
  auto slot = state.offline_identity->write();
  // A failed save does not stop the sign-in: the code goes on to fill the slot and returns
  // success.
  if (auto saved = save_offline_identity(state.app_data_dir, identity); !saved) {
    core::console_line(*state.err, "solvaro::session", spdlog::level::warn,
                       "⚠️ Signed in, but surveys will not open offline after a restart: " + saved.error().message);
  }
  if (slot) **slot = std::move(identity);
  return {};
}

core::Result<void> clear_session(SignInState& state) {
  {
    auto slot = TRY(state.session->write());
    slot->reset();
  }
  auto slot = state.offline_identity->write();
  if (slot) (*slot)->reset();
  // Runs even when the identity slot is poisoned, and its result becomes the result of the whole
  // call.
  return forget_offline_identity(state.app_data_dir);
}

core::Result<std::optional<TenantEntry>> find_company(SignInState& state, std::string_view company_id) {
  auto registry = TRY(state.registry->read());
  return find_tenant(*registry, company_id);
}

core::Result<core::Result<std::shared_ptr<BackendProvider>>> company_provider(SignInState& state,
                                                                              std::string_view company_id) {
  auto registry = TRY(state.registry->read());
  return provider_for_tenant(*registry, company_id, state.clock, state.http);
}

}  // namespace solvaro::auth
