#include "solvaro/backend/firebase/tenant_document.hpp"

#include <fmt/format.h>

#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"

namespace solvaro::backend::firebase {
namespace {

// Every company is offered these, whatever its document says.
const std::vector<std::string> kLicensedTypes = {"solar", "heat_pump", "ev_charger"};

std::string text_or(const core::json::Value& fields, std::string_view key, std::string_view fallback) {
  return std::string(firestore_text_field(fields, key).value_or(fallback));
}

std::optional<std::string> optional_text(const core::json::Value& fields, std::string_view key) {
  auto text = firestore_text_field(fields, key);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

}  // namespace

BackendResult<TenantConfig> get_tenant_config(const FirebaseProvider& provider, std::string_view tenant_id) {
  const FirestoreDatabase database = provider.database();
  auto reply = TRY(send_firestore(database.client, {.url = firestore_address(database.root, {"tenants", tenant_id})}));
  if (!reply.success()) return backend_failure(fmt::format("Tenant not found: {}", tenant_id));
  const core::json::Value document = TRY(read_json_reply(reply));
  const core::json::Value* fields = document.find("fields");
  if (fields == nullptr) return backend_failure("Invalid tenant document");

  // Snake-case names, unlike the job documents; texts are taken as written.
  TenantBranding branding{.company_name = text_or(*fields, "company_name", ""),
                          .primary_color = text_or(*fields, "primary_color", "#1E3A8A"),
                          .secondary_color = text_or(*fields, "secondary_color", "#7C3AED"),
                          .accent_color = text_or(*fields, "accent_color", "#10B981"),
                          .logo_url = optional_text(*fields, "logo_url"),
                          .favicon_url = optional_text(*fields, "favicon_url"),
                          .custom_css = optional_text(*fields, "custom_css")};
  std::string name = branding.company_name;
  return TenantConfig{.tenant_id = std::string(tenant_id),
                      .name = std::move(name),
                      .slug = std::string(tenant_id),
                      .branding = std::move(branding),
                      .licensed_types = kLicensedTypes};
}

BackendResult<TenantBranding> get_branding(const FirebaseProvider& provider, std::string_view tenant_id) {
  auto config = TRY(get_tenant_config(provider, tenant_id));
  return std::move(config.branding);
}

}  // namespace solvaro::backend::firebase
