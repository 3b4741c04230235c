/*
 * Answers company queries from the tenant registry, and the branding query from the session. A
 * search takes the registry for reading, filters and ranks its entries through pointers into it,
 * and converts them to answer records only after sorting. The registry must therefore stay
 * unchanged until the search returns, which the caller ensures by holding its read access
 * throughout.
 */
#include "solvaro/auth/company_commands.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "core/base/utf8.hpp"
#include "solvaro/directory/company_info.hpp"
#include "solvaro/auth/auth_command_table.hpp"

namespace solvaro::auth {

std::vector<CompanyInfo> matching_companies(const TenantRegistryStore& registry, std::string_view query) {
  const std::string wanted = core::lower_case(query);
  const auto& tenants = registry.registry.tenants;
  // Each active id stands for the first active entry with that id, as a
  // lookup by id would find it.
  std::unordered_map<std::string, std::size_t> first_of;
  struct Match {
    std::uint8_t rank;  // 0: the id is the query, 1: it begins with it, 2: other
    const TenantEntry* entry;
  };
  std::vector<Match> matches;
  for (std::size_t i = 0; i < tenants.size(); ++i) {
    if (!tenants[i].active) continue;
    // try_emplace keeps an index that is already there: if active entries 2 and 5 share a key, the
    // pass for 5 tests entry 2 instead of its own. Inactive entries are skipped earlier, so they
    // never claim a key.
    const TenantEntry& entry =
        tenants[first_of.try_emplace(tenant_cache_key(tenants[i].id), i).first->second];
    const std::string id = core::lower_case(entry.id);
    if (id.find(wanted) == std::string::npos &&
        core::lower_case(entry.name).find(wanted) == std::string::npos) {
      continue;
    }
    // For the query "NORD", the id "Nord" ranks 0, "Nord-0021" ranks 1, and "heat-0007", matched
    // through its name, ranks 2.
    const std::uint8_t rank = id == wanted ? 0 : id.starts_with(wanted) ? 1 : 2;
    matches.push_back({rank, &entry});
  }
  // Being stable, the sort leaves entries of equal rank and id in registry order.
  std::ranges::stable_sort(matches, [](const Match& a, const Match& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.entry->id < b.entry->id;  // bytes as stored, unsigned
  });
  std::vector<CompanyInfo> found;
  found.reserve(matches.size());
  for (const Match& match : matches) found.push_back(company_info(*match.entry));
  return found;
}

core::Result<std::vector<CompanyInfo>> search_companies(SignInState& sign_in, const CompanySearch& args) {
  auto registry = TRY(sign_in.registry->read());
  return matching_companies(*registry, args.query);
}

core::Result<std::vector<std::string>> list_companies(SignInState& sign_in) {
  auto registry = TRY(sign_in.registry->read());
  return active_tenant_ids(*registry);
}

core::Result<CompanyInfo> lookup_company(SignInState& sign_in, const CompanyRef& args) {
  auto entry = TRY(find_company(sign_in, args.company_id));
  if (!entry)
    return CompanyInfo{.id = args.company_id, .name = "", .exists = false, .branding = std::nullopt};
  return company_info(*entry);
}

core::Result<TenantBranding> get_tenant_branding(SignInState& sign_in) {
  auto session = TRY(sign_in.session->read());
  // The first star opens the read access, the second tests the optional session inside it.
  if (!*session) return default_branding();
  return (*session)->branding;
}

AUTH_COMPANY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::auth
