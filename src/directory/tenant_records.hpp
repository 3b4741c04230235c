// The records that describe a tenant (a company using the application): its
// back-end kind and configuration, branding and OAuth clients, and the
// registry that lists the tenants in lookup order. Copies are deep.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace solvaro {

enum class BackendType : std::uint8_t { Firebase, Vantory, Cloudflare };

// "Firebase", "Vantory", "Cloudflare": for messages only.
std::string_view backend_type_display_name(BackendType type);

struct FirebaseConfig {
  std::string api_key;  // a deployment secret
  std::string project_id;
  std::optional<std::string> auth_domain;
  std::optional<std::string> storage_bucket;
  std::optional<std::string> evidence_api_base;
  friend bool operator==(const FirebaseConfig&, const FirebaseConfig&) = default;
};

// What an absent optional field of a FirebaseConfig stands for. An empty
// string is a value and is returned as it is, except an empty evidence base,
// which counts as unset.
std::string effective_auth_domain(const FirebaseConfig& config);
std::string effective_storage_bucket(const FirebaseConfig& config);
std::string effective_evidence_api_base(const FirebaseConfig& config);

struct CloudflareConfig {
  std::string api_base_url;
  std::string source_site;
  std::optional<std::string> intake_hmac_secret;  // none: intake cannot be signed
  friend bool operator==(const CloudflareConfig&, const CloudflareConfig&) = default;
};

// Independent of the entry's BackendType; the two are compared only when a
// provider is built.
using TenantBackendConfig = std::variant<FirebaseConfig, CloudflareConfig>;

struct OAuthTenantConfig {
  std::optional<std::string> google_client_id;
  std::optional<std::string> google_ios_client_id;
  std::optional<std::string> google_desktop_client_id;
  std::optional<std::string> google_desktop_client_secret;  // a deployment secret
  std::optional<std::string> apple_client_id;
  std::optional<std::string> microsoft_client_id;
  friend bool operator==(const OAuthTenantConfig&, const OAuthTenantConfig&) = default;
};

struct TenantBrandingConfig {
  std::optional<std::string> primary_color;
  std::optional<std::string> secondary_color;
  std::optional<std::string> accent_color;
  std::optional<std::string> logo_url;
  std::optional<std::string> favicon_url;
  friend bool operator==(const TenantBrandingConfig&, const TenantBrandingConfig&) = default;
};

struct TenantEntry {
  std::string id;  // compared ignoring ASCII case by every lookup
  std::string name;
  BackendType backend_provider = BackendType::Firebase;
  TenantBackendConfig backend_config;
  std::optional<TenantBrandingConfig> branding;
  std::optional<OAuthTenantConfig> oauth;
  bool active = true;  // false hides the entry from every lookup
  friend bool operator==(const TenantEntry&, const TenantEntry&) = default;
};

// The base address of the evidence API: a Firebase tenant's own, when set;
// nothing for no tenant or a Cloudflare one. An empty base counts as unset.
std::optional<std::string> evidence_api_base(std::optional<TenantEntry> tenant);
// The given base, or the built-in default.
std::string default_evidence_api_base(std::optional<std::string> base);

inline constexpr std::string_view kTenantRegistryVersion = "1.3";

struct TenantRegistry {
  std::string version = "1.0";
  std::vector<TenantEntry> tenants;  // registry order: the first match wins
  friend bool operator==(const TenantRegistry&, const TenantRegistry&) = default;
};

// Tenant ids match ignoring the case of ASCII letters only.
bool same_tenant_id(std::string_view a, std::string_view b);
std::string tenant_cache_key(std::string_view id);  // the id with ASCII letters lowered

}  // namespace solvaro
