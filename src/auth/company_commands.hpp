// Commands that tell the sign-in screens which companies this device knows:
// searched, listed or looked up in the tenant registry alone (no file, no
// network), and the signed-in company's branding.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/directory/directory_records.hpp"
#include "solvaro/directory/tenant_branding.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro::auth {

struct CompanySearch {
  std::string query;
};
constexpr auto json_record(const CompanySearch*) {
  return core::json::record<CompanySearch>("CompanySearch", SOLVARO_ARG(CompanySearch, query));
}
struct CompanyRef {
  std::string company_id;
};
constexpr auto json_record(const CompanyRef*) {
  return core::json::record<CompanyRef>("CompanyRef", SOLVARO_ARG(CompanyRef, company_id));
}

// The active companies whose id or name contains the query, all lower-cased
// by the full Unicode mapping (the query is not trimmed; empty matches all).
// Order by id only: an id equal to the query first, then ids that begin with
// it, then by the ids' bytes as stored; a name never orders.
std::vector<CompanyInfo> matching_companies(const TenantRegistryStore& registry, std::string_view query);

core::Result<std::vector<CompanyInfo>> search_companies(SignInState& sign_in, const CompanySearch& args);
// Ids of the active companies, in registry order.
core::Result<std::vector<std::string>> list_companies(SignInState& sign_in);
// The active company with that id (ASCII case ignored), with the registry's
// spelling; otherwise the id as asked, no name, `exists` false. Never fails
// for an unknown company.
core::Result<CompanyInfo> lookup_company(SignInState& sign_in, const CompanyRef& args);
// The session's branding, or the product's own when nobody is signed in.
core::Result<TenantBranding> get_tenant_branding(SignInState& sign_in);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::auth
