/*
 * Reads a company's document from Firestore in one request and turns its fields into a
 * TenantConfig, with defaults for what is absent. get_branding runs the same read and keeps only
 * the branding, so both share one set of failures. Nothing is kept between calls.
 */
#include "solvaro/backend/firebase/tenant_document.hpp"

#include <fmt/format.h>

#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"

namespace solvaro::backend::firebase {
namespace {

// Every company is offered these, whatever its document says.
const std::vector<std::string> kLicensedTypes = {"solar", "heat_pump", "ev_charger"};

}  // namespace

// The request sets no bearer, so the document has to be readable without a sign-in. The tenant id
// serves as the slug too.
BackendResult<TenantConfig> get_tenant_config(const FirebaseProvider& provider, std::string_view tenant_id) {
  const FirestoreDatabase database = provider.database();
  auto reply =
      TRY(send_firestore(database.client, {.url = firestore_address(database.root, {"tenants", tenant_id})}));
  // An error from sending has already returned through TRY; what arrives here is an answered
  // request. A 403 or a 500 gives this same text as a 404.
  if (!reply.success()) return backend_failure(fmt::format("Tenant not found: {}", tenant_id));
  const core::json::Value document = TRY(read_json_reply(reply));
  const core::json::Value* fields = document.find("fields");
  if (fields == nullptr) return backend_failure("Invalid tenant document");

  // Snake-case names, unlike the job documents; texts are taken as written.
  TenantBranding branding{
      .company_name = owned_text_or(firestore_text_field(*fields, "company_name"), ""),
      .primary_color = owned_text_or(firestore_text_field(*fields, "primary_color"), "#1E3A8A"),
      .secondary_color = owned_text_or(firestore_text_field(*fields, "secondary_color"), "#7C3AED"),
      .accent_color = owned_text_or(firestore_text_field(*fields, "accent_color"), "#10B981"),
      .logo_url = owned_text(firestore_text_field(*fields, "logo_url")),
      .favicon_url = owned_text(firestore_text_field(*fields, "favicon_url")),
      .custom_css = owned_text(firestore_text_field(*fields, "custom_css"))};
  // Copied before the branding is moved into the result below, because the company name is needed
  // both as the config's name and inside its branding.
  std::string name = branding.company_name;
  return TenantConfig{.tenant_id = std::string(tenant_id),
                      .name = std::move(name),
                      .slug = std::string(tenant_id),
                      .branding = std::move(branding),
                      .licensed_types = kLicensedTypes};
}

// Costs a full document request on each call; a caller that needs the name as well should use
// get_tenant_config once.
BackendResult<TenantBranding> get_branding(const FirebaseProvider& provider, std::string_view tenant_id) {
  auto config = TRY(get_tenant_config(provider, tenant_id));
  return std::move(config.branding);
}

}  // namespace solvaro::backend::firebase
