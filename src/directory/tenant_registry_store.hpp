// The tenant registry of the running application. Loaded once at start-up
// from "tenant_registry.json" in the application-data folder: a missing,
// unreadable or outdated file is reseeded from the built-in registry; a
// current one is merged with the built-in companies, which always keep their
// compiled-in back end. After loading, the file is never written again:
// companies taken in from the directory live only as long as the process.
//
// Lock order: AppState's registry lock, then `provider_cache`'s own lock;
// the cache lock is never held while the registry lock is taken.
#pragma once

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro {

class BackendProvider;

// Back-end providers built so far, keyed by `tenant_cache_key`.
using ProviderCache = core::SharedGuarded<std::map<std::string, std::shared_ptr<BackendProvider>>>;

struct TenantRegistryStore {
  TenantRegistry registry;
  std::filesystem::path file_path;  // <app data>/tenant_registry.json
  std::unique_ptr<ProviderCache> provider_cache = std::make_unique<ProviderCache>();  // never null
};

inline constexpr std::string_view kTenantRegistryFileName = "tenant_registry.json";

// The compiled-in registry: version "1.3" with the two built-in companies.
TenantRegistry built_in_tenant_registry();

// Fails only when the file exists but cannot be read as UTF-8 text, or when
// seeding must write the file and cannot. The "[registry] …" lines go to `log`.
core::Result<TenantRegistryStore> load_tenant_registry(const std::filesystem::path& app_data_dir,
                                                       std::ostream& log = std::cout);

// Writes the registry as two-space indented JSON with no final line break,
// replacing the file whole, readable by the owner only (it holds keys and
// secrets). Fails with the system's text ("No such file or directory").
core::Result<void> save_tenant_registry(const TenantRegistry& registry, const std::filesystem::path& path);

// Ids of the active tenants, in registry order.
std::vector<std::string> active_tenant_ids(const TenantRegistryStore& store);

// A copy of the first active tenant with this id (ASCII case ignored).
std::optional<TenantEntry> find_tenant(const TenantRegistryStore& store, std::string_view tenant_id);

// Whether a built-in company has this id (ASCII case ignored, `active` not considered).
bool is_built_in_tenant(std::string_view id);

// Replaces the first tenant with the same id (ASCII case ignored) in place,
// or appends; drops that tenant's cached provider. The file is not written.
// The caller holds the registry write lock.
void upsert_tenant(TenantRegistryStore& store, TenantEntry entry);

}  // namespace solvaro
