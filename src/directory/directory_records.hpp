// The company directory's reply, the per-address cache of its answers
// ("tenant_directory.json") and the company summary the page gets back, one
// field table each. A company's back-end configuration stays an unread JSON
// value until the company becomes a tenant.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct DirectoryCompany {
  std::string id;
  std::string name;
  std::string backend_type;  // a plain word here; checked when the tenant is built
  std::optional<core::json::Value> backend_config;
  friend bool operator==(const DirectoryCompany&, const DirectoryCompany&) = default;
};

struct DirectoryResponse {
  std::vector<DirectoryCompany> companies;
  std::uint32_t version = 0;  // read, never used
};

struct CachedLookup {
  std::string email;  // the normalised address
  std::vector<DirectoryCompany> companies;
  std::int64_t fetched_at_ms = 0;
  friend bool operator==(const CachedLookup&, const CachedLookup&) = default;
};

struct DirectoryCache {
  std::string version;                // only "1" is accepted; absent reads as ""
  std::vector<CachedLookup> entries;  // oldest refresh first
};

// The part of a tenant's branding the sign-in page shows before sign-in.
struct CompanyBranding {
  std::optional<std::string> primary_color;
  std::optional<std::string> secondary_color;
  std::optional<std::string> logo_url;
  friend bool operator==(const CompanyBranding&, const CompanyBranding&) = default;
};

// One company found by a lookup or search.
struct CompanyInfo {
  std::string id;
  std::string name;
  bool exists = false;
  std::optional<CompanyBranding> branding;  // none: no registered entry, or one without branding
  friend bool operator==(const CompanyInfo&, const CompanyInfo&) = default;
};

constexpr auto json_record(const DirectoryCompany*) {
  using core::json::field;
  using T = DirectoryCompany;
  // Defaulted so that the three-element array form has no configuration.
  return core::json::record<T>("DirectoryCompany", field("id", &T::id), field("name", &T::name),
                               field("backend_type", &T::backend_type),
                               field("backend_config", &T::backend_config).defaulted());
}

constexpr auto json_record(const DirectoryResponse*) {
  using core::json::field;
  return core::json::record<DirectoryResponse>("DirectoryResponse",
                                               field("companies", &DirectoryResponse::companies),
                                               field("version", &DirectoryResponse::version));
}

constexpr auto json_record(const CachedLookup*) {
  using core::json::field;
  return core::json::record<CachedLookup>("CachedLookup", field("email", &CachedLookup::email),
                                          field("companies", &CachedLookup::companies),
                                          field("fetched_at_ms", &CachedLookup::fetched_at_ms));
}

constexpr auto json_record(const DirectoryCache*) {
  using core::json::field;
  return core::json::record<DirectoryCache>("DirectoryCache",
                                            field("version", &DirectoryCache::version).defaulted(),
                                            field("entries", &DirectoryCache::entries).defaulted());
}

constexpr auto json_record(const CompanyBranding*) {
  using core::json::field;
  using T = CompanyBranding;
  return core::json::record<T>("CompanyBranding", field("primary_color", &T::primary_color),
                               field("secondary_color", &T::secondary_color),
                               field("logo_url", &T::logo_url));
}

constexpr auto json_record(const CompanyInfo*) {
  using core::json::field;
  using T = CompanyInfo;
  return core::json::record<T>("CompanyInfo", field("id", &T::id), field("name", &T::name),
                               field("exists", &T::exists), field("branding", &T::branding));
}

}  // namespace solvaro
