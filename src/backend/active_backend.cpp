/*
 * Reads and replaces the one active provider, with the tenant id and the pointer written together
 * under the write lock, so a reader never sees one without the other.
 */
#include "solvaro/backend/active_backend.hpp"

#include "solvaro/directory/tenant_records.hpp"

namespace solvaro {
namespace {

constexpr std::string_view kNoBackend = "Not logged in - no backend provider active";

}  // namespace

core::Result<std::shared_ptr<BackendProvider>> current_backend(BackendSlot& slot) {
  auto active = TRY(slot.read());
  if (active->provider == nullptr) return core::fail(std::string(kNoBackend));
  // The returned shared_ptr is a copy, so the provider stays alive for the caller even if the slot
  // is cleared afterwards.
  return active->provider;
}

core::Result<std::shared_ptr<BackendProvider>> current_backend_for(BackendSlot& slot, std::string_view tenant_id) {
  auto active = TRY(slot.read());
  if (active->provider == nullptr || !same_tenant_id(active->tenant_id, tenant_id)) {
    return core::fail(std::string(kNoBackend));
  }
  return active->provider;
}

core::Result<void> set_backend(BackendSlot& slot, std::string tenant_id, std::shared_ptr<BackendProvider> provider) {
  auto active = TRY(slot.write());
  *active = ActiveBackend{.tenant_id = std::move(tenant_id), .provider = std::move(provider)};
  return {};
}

// Drops the tenant id and the slot's own share of the provider.
core::Result<void> clear_backend(BackendSlot& slot) {
  auto active = TRY(slot.write());
  *active = ActiveBackend{};
  return {};
}

}  // namespace solvaro
