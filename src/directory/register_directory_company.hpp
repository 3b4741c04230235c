// Taking a company the directory named into the running registry, so the
// sign-in commands can find it by id. Built-in companies keep their compiled
// back end; a known company keeps its branding and OAuth settings.
#pragma once

#include "core/base/result.hpp"
#include "solvaro/directory/directory_records.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro {

// With no active entry of that id: the entry built from the company (its
// configuration read for its kind and its addresses checked), refused with
// "{name} is not available on this device" for a built-in id. With one: a
// built-in entry only takes the new name; another takes the directory's
// back end and name, keeping its branding and OAuth; a company that does not
// build leaves it as it is. Either way the company's cached provider is
// dropped. On failure the registry is unchanged. The caller holds the
// registry's write lock.
core::Result<void> register_directory_company(TenantRegistryStore& store, const DirectoryCompany& company);

}  // namespace solvaro
