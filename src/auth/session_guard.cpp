/*
 * Both id getters go through one template that takes a pointer to the wanted session member and
 * copies it out.
 */
#include "solvaro/auth/session_guard.hpp"

namespace solvaro::auth {
namespace {

template <class Field>
core::Result<std::string> session_field(SessionSlot& session, Field field) {
  auto slot = session.read();
  if (!slot) return std::unexpected(slot.error());
  const auto& held = **slot;
  if (!held) return core::fail("Not authenticated");
  // The copy is made while the slot is still locked.
  return (*held).*field;
}

}  // namespace

core::Result<std::string> current_tenant_id(SessionSlot& session) {
  return session_field(session, &AuthSession::tenant_id);
}

core::Result<std::string> current_user_id(SessionSlot& session) {
  return session_field(session, &AuthSession::user_id);
}

}  // namespace solvaro::auth
