/*
 * Finds a tenant's record, builds the provider its back-end type calls for and shares it through
 * the store's cache. A lookup tries the cache under a read lock, builds on a miss, then takes the
 * write lock to store the result. A step that fails returns its error and leaves the cache as it
 * was.
 */
#include "solvaro/backend/tenant_providers.hpp"

#include <fmt/format.h>

#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/directory/address_checks.hpp"

namespace solvaro {

core::Result<std::unique_ptr<BackendProvider>> create_backend_provider(const TenantRegistryStore& store,
                                                                       std::string_view tenant_id,
                                                                       std::shared_ptr<const core::Clock> clock,
                                                                       const core::net::ClientFactory& http) {
  auto tenant = find_tenant(store, tenant_id);
  if (!tenant) {
    return core::fail(
        "We don't recognise that company yet. Check the spelling, or ask us about setting up an account.");
  }
  // This comes before either factory is called, so a refused address ends the call with no
  // provider built.
  if (!is_built_in_tenant(tenant_id)) TRY(check_backend_addresses(tenant->backend_config));

  // The kind of config held and the declared backend_provider must agree. A FirebaseConfig on a
  // tenant marked Cloudflare matches neither branch and ends at the mismatch error.
  if (auto* firebase = std::get_if<FirebaseConfig>(&tenant->backend_config);
      firebase != nullptr && tenant->backend_provider == BackendType::Firebase) {
    return TRY(backend::firebase::new_firebase_provider(*firebase, std::move(clock), {}, {}, http));
  }
  if (auto* cloudflare = std::get_if<CloudflareConfig>(&tenant->backend_config);
      cloudflare != nullptr && tenant->backend_provider == BackendType::Cloudflare) {
    return TRY(backend::cloudflare::new_cloudflare_provider(*cloudflare, std::move(clock),
                                                            backend::cloudflare::standard_error_lines(), http));
  }
  return core::fail(fmt::format("Backend configuration mismatch for tenant {}. Expected {} config.", tenant_id,
                                backend_type_display_name(tenant->backend_provider)));
}

core::Result<std::shared_ptr<BackendProvider>> provider_for_tenant(const TenantRegistryStore& store,
                                                                   std::string_view tenant_id,
                                                                   std::shared_ptr<const core::Clock> clock,
                                                                   const core::net::ClientFactory& http) {
  // The captured references stay valid because the builder runs, if at all, before this call
  // returns, and is not kept.
  return provider_for_tenant(store, tenant_id, [&clock, &http](const TenantRegistryStore& s, std::string_view id) {
    return create_backend_provider(s, id, clock, http);
  });
}

core::Result<std::shared_ptr<BackendProvider>> provider_for_tenant(const TenantRegistryStore& store,
                                                                   std::string_view tenant_id,
                                                                   const ProviderBuilder& build) {
  const std::string key = tenant_cache_key(tenant_id);
  {
    // The read guard ends with this block. Held any longer, it would still be in force when
    // write() is called below, and the thread could wait on itself.
    auto cache = store.provider_cache->read();
    if (!cache) return std::unexpected(cache.error().context("Cache lock error"));
    if (auto it = (*cache)->find(key); it != (*cache)->end()) return it->second;
  }
  // A failed build returns here, so no error is cached and the next call for the tenant tries
  // again.
  std::shared_ptr<BackendProvider> provider = TRY(build(store, tenant_id));
  auto cache = store.provider_cache->write();
  if (!cache) return std::unexpected(cache.error().context("Cache lock error"));
  (**cache)[key] = provider;
  return provider;
}

}  // namespace solvaro
