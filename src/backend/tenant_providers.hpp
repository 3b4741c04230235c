// From a tenant id to its company and the company's back-end provider, built
// once per tenant and shared through the registry's provider cache. Callers
// hold AppState's registry lock for the whole call.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro {

// A new provider for the tenant; sends nothing. Companies that are not built
// in have their addresses checked again each time.
// Its clients come from `http`, whose quit ends its requests and waits at once.
core::Result<std::unique_ptr<BackendProvider>> create_backend_provider(
    const TenantRegistryStore& store, std::string_view tenant_id,
    std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>(),
    const core::net::ClientFactory& http = {});

// The cached provider of the tenant, built on a miss. The cache lock is
// never held while a provider is built, so two misses at once each build
// one: both callers keep their own and the later one stays cached.
core::Result<std::shared_ptr<BackendProvider>> provider_for_tenant(
    const TenantRegistryStore& store, std::string_view tenant_id,
    std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>(),
    const core::net::ClientFactory& http = {});

// The same with the construction of a missing provider handed in.
using ProviderBuilder =
    std::function<core::Result<std::unique_ptr<BackendProvider>>(const TenantRegistryStore&, std::string_view)>;
core::Result<std::shared_ptr<BackendProvider>> provider_for_tenant(const TenantRegistryStore& store,
                                                                   std::string_view tenant_id,
                                                                   const ProviderBuilder& build);

}  // namespace solvaro
