/*
 * Gives the cloud commands the signed-in ids, the evidence API base and a worded read failure,
 * each as a value the caller owns.
 */
#include "solvaro/sync/text_helpers.hpp"

#include <utility>
#include <variant>

#include "registry_settings.hpp"

namespace solvaro::sync {
namespace {

// Takes a pointer to the wanted member, so both ids share the same checks. The text is copied
// while the slot is still held for reading, so it outlives the lock.
template <class Field>
core::Result<std::string> session_field(SessionSlot& session, Field field) {
  auto slot = session.read();
  if (!slot) return std::unexpected(slot.error());
  const auto& held = **slot;
  if (!held) return core::fail("Not authenticated");
  return (*held).*field;
}

}  // namespace

core::Result<std::string> current_tenant_id(SessionSlot& session) {
  return session_field(session, &auth::AuthSession::tenant_id);
}

core::Result<std::string> current_user_id(SessionSlot& session) {
  return session_field(session, &auth::AuthSession::user_id);
}

std::optional<std::string> evidence_api_base(std::optional<TenantEntry> tenant) {
  if (!tenant) return std::nullopt;
  const auto* firebase = std::get_if<FirebaseConfig>(&tenant->backend_config);
  // get_if gives null when the tenant's configuration is of another kind.
  if (firebase == nullptr) return std::nullopt;
  return effective_evidence_api_base(*firebase);
}

std::string default_evidence_api_base(std::optional<std::string> base) {
  // Only a missing base brings in the default.
  if (base) return *std::move(base);
  return std::string(registry_settings::default_evidence_api_base);
}

core::Result<std::vector<std::uint8_t>> analysis_error_text(
    std::expected<std::vector<std::uint8_t>, std::error_code> read) {
  // On success the bytes pass through unchanged.
  if (!read) return core::fail("Failed to read file: " + read.error().message());
  return *std::move(read);
}

}  // namespace solvaro::sync
