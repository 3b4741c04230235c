/*
 * Builds an entry from the company, looks for an active one with its id, and lets the two outcomes
 * choose what is stored. Even an unchanged entry goes through upsert_tenant, because that call
 * also erases the cached provider.
 */
#include "solvaro/directory/register_directory_company.hpp"

#include <utility>

#include "solvaro/directory/address_checks.hpp"

namespace solvaro {

core::Result<void> register_directory_company(TenantRegistryStore& store, const DirectoryCompany& company) {
  auto built =
      tenant_entry_from_directory(company.id, company.name, company.backend_type, company.backend_config);
  std::optional<TenantEntry> existing = find_tenant(store, company.id);
  const bool built_in = is_built_in_tenant(company.id);
  if (!existing) {
    // A build error is reported only for an unknown company.
    if (!built) return std::unexpected(std::move(built).error());
    // find_tenant skips inactive entries but upsert_tenant does not, so storing here would
    // overwrite a switched-off built-in.
    if (built_in) return core::fail(company.name + " is not available on this device");
    upsert_tenant(store, *std::move(built));
  } else if (!built) {
    upsert_tenant(store, *std::move(existing));
  } else if (built_in) {
    existing->name = company.name;
    upsert_tenant(store, *std::move(existing));
  } else {
    built->branding = std::move(existing->branding);
    built->oauth = std::move(existing->oauth);
    upsert_tenant(store, *std::move(built));
  }
  return {};
}

}  // namespace solvaro
