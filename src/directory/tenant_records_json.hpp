// JSON forms of the tenant records, one field table each. Readers take the
// object form (exact keys, unknown keys skipped, duplicates refused) and the
// array form (fields in declaration order; only the defaulted ones may be
// left off the end); writers emit every field in order, null for none.
//
//   core::json::from_text<TenantRegistry>(text), from_value<FirebaseConfig>(v),
//   core::json::to_text(entry) and core::json::write(writer, entry).
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro {

constexpr auto json_words(const BackendType*) {
  return core::json::word_table<BackendType>({{BackendType::Firebase, "firebase"},
                                              {BackendType::Vantory, "vantory"},
                                              {BackendType::Cloudflare, "cloudflare"}});
}

constexpr auto json_record(const FirebaseConfig*) {
  using core::json::field;
  return core::json::record<FirebaseConfig>("FirebaseConfig", field("api_key", &FirebaseConfig::api_key),
                                            field("project_id", &FirebaseConfig::project_id),
                                            field("auth_domain", &FirebaseConfig::auth_domain),
                                            field("storage_bucket", &FirebaseConfig::storage_bucket),
                                            field("evidence_api_base", &FirebaseConfig::evidence_api_base));
}

constexpr auto json_record(const CloudflareConfig*) {
  using core::json::field;
  return core::json::record<CloudflareConfig>(
      "CloudflareConfig", field("api_base_url", &CloudflareConfig::api_base_url),
      field("source_site", &CloudflareConfig::source_site),
      field("intake_hmac_secret", &CloudflareConfig::intake_hmac_secret).defaulted());
}

constexpr auto json_record(const OAuthTenantConfig*) {
  using core::json::field;
  using T = OAuthTenantConfig;
  return core::json::record<T>(
      "OAuthTenantConfig", field("google_client_id", &T::google_client_id),
      field("google_ios_client_id", &T::google_ios_client_id),
      field("google_desktop_client_id", &T::google_desktop_client_id).defaulted(),
      field("google_desktop_client_secret", &T::google_desktop_client_secret).defaulted(),
      field("apple_client_id", &T::apple_client_id), field("microsoft_client_id", &T::microsoft_client_id));
}

constexpr auto json_record(const TenantBrandingConfig*) {
  using core::json::field;
  using T = TenantBrandingConfig;
  return core::json::record<T>("TenantBrandingConfig", field("primary_color", &T::primary_color),
                               field("secondary_color", &T::secondary_color),
                               field("accent_color", &T::accent_color), field("logo_url", &T::logo_url),
                               field("favicon_url", &T::favicon_url));
}

constexpr auto json_record(const TenantEntry*) {
  using core::json::field;
  using T = TenantEntry;
  return core::json::record<T>("TenantEntry", field("id", &T::id), field("name", &T::name),
                               field("backend_provider", &T::backend_provider),
                               field("backend_config", &T::backend_config), field("branding", &T::branding),
                               field("oauth", &T::oauth).defaulted(),
                               field("active", &T::active).defaulted());
}

constexpr auto json_record(const TenantRegistry*) {
  using core::json::field;
  return core::json::record<TenantRegistry>("TenantRegistry",
                                            field("version", &TenantRegistry::version).defaulted(),
                                            field("tenants", &TenantRegistry::tenants));
}

// Reads a configuration by its readers, not by a tag; errors of the
// attempts are dropped.
inline core::Result<TenantBackendConfig> read_tenant_backend_config(std::string_view text) {
  return core::json::from_text<TenantBackendConfig>(text);
}
inline core::Result<FirebaseConfig> firebase_config_from_value(const core::json::Value& value) {
  return core::json::from_value<FirebaseConfig>(value);
}
inline core::Result<CloudflareConfig> cloudflare_config_from_value(const core::json::Value& value) {
  return core::json::from_value<CloudflareConfig>(value);
}

// The registry file's text: two-space indent, no final line break.
std::string tenant_registry_text(const TenantRegistry& registry);

}  // namespace solvaro

// The configuration carries no tag: whatever reads as a FirebaseConfig is
// one, then whatever reads as a CloudflareConfig.
template <>
struct core::json::Codec<solvaro::TenantBackendConfig> {
  template <class S>
  static Result<solvaro::TenantBackendConfig> read(S& in) {
    Value buffered = TRY(in.take_value());
    if (auto firebase = from_value<solvaro::FirebaseConfig>(buffered)) return std::move(*firebase);
    if (auto cloudflare = from_value<solvaro::CloudflareConfig>(buffered)) return std::move(*cloudflare);
    return std::unexpected(in.fail("data did not match any variant of untagged enum TenantBackendConfig"));
  }
  static void write(Writer& out, const solvaro::TenantBackendConfig& config) {
    std::visit([&out](const auto& held) { core::json::write(out, held); }, config);
  }
};
