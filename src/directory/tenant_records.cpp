/*
 * Resolves a tenant's optional settings to usable values and defines when two tenant ids are the
 * same.
 */
#include "solvaro/directory/tenant_records.hpp"

#include <algorithm>
#include <utility>

#include "registry_settings.hpp"

namespace solvaro {
namespace {

// Ignores the locale, so bytes of UTF-8 sequences pass through unchanged.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string_view backend_type_display_name(BackendType type) {
  switch (type) {
    case BackendType::Firebase:
      return "Firebase";
    case BackendType::Vantory:
      return "Vantory";
    case BackendType::Cloudflare:
      return "Cloudflare";
  }
  return "Firebase";
}

std::string effective_auth_domain(const FirebaseConfig& config) {
  if (config.auth_domain) return *config.auth_domain;
  return config.project_id + std::string(registry_settings::firebase_auth_domain_suffix);
}

std::string effective_storage_bucket(const FirebaseConfig& config) {
  if (config.storage_bucket) return *config.storage_bucket;
  return config.project_id + std::string(registry_settings::firebase_storage_bucket_suffix);
}

std::string effective_evidence_api_base(const FirebaseConfig& config) {
  // An empty base would send photos and requests to a bare path.
  if (config.evidence_api_base && !config.evidence_api_base->empty()) return *config.evidence_api_base;
  return std::string(registry_settings::default_evidence_api_base);
}

// A Firebase tenant without its own base gets the built-in default here, not nothing; only a
// missing or non-Firebase tenant leaves the fallback to default_evidence_api_base.
std::optional<std::string> evidence_api_base(std::optional<TenantEntry> tenant) {
  if (!tenant) return std::nullopt;
  const auto* firebase = std::get_if<FirebaseConfig>(&tenant->backend_config);
  if (firebase == nullptr) return std::nullopt;
  return effective_evidence_api_base(*firebase);
}

// Unlike effective_evidence_api_base, this tests presence alone: an empty string comes back empty.
std::string default_evidence_api_base(std::optional<std::string> base) {
  if (base) return *std::move(base);
  return std::string(registry_settings::default_evidence_api_base);
}

bool same_tenant_id(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

// Must fold exactly as same_tenant_id does: "Morvel-Direct" and "morvel-direct" match there and
// share one key here, so replacing an entry under either spelling erases the right cached
// provider.
std::string tenant_cache_key(std::string_view id) {
  std::string key(id);
  std::ranges::transform(key, key.begin(), ascii_lower);
  return key;
}

}  // namespace solvaro
