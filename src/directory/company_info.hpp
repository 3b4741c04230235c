// The summary of a registry company that the sign-in screens show.
#pragma once

#include <optional>

#include "solvaro/directory/directory_records.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro {

// The colours and logo of the entry's branding; none when it has none.
inline std::optional<CompanyBranding> company_branding(const TenantEntry& entry) {
  if (!entry.branding) return std::nullopt;
  return CompanyBranding{.primary_color = entry.branding->primary_color,
                         .secondary_color = entry.branding->secondary_color,
                         .logo_url = entry.branding->logo_url};
}

// A registered company: the entry's id and name, `exists` true.
inline CompanyInfo company_info(const TenantEntry& entry) {
  return {.id = entry.id, .name = entry.name, .exists = true, .branding = company_branding(entry)};
}

}  // namespace solvaro
