// A company's own document "tenants/{id}" in its Firestore project: its name
// and branding. It is read without a token, so the sign-in can brand the
// session before and apart from the user's rights.
#pragma once

#include <string_view>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// Missing or mistyped fields take their defaults. Fails with the client's
// error, "Tenant not found: {id}" for any status outside 200..299, the
// decoding error, or "Invalid tenant document" for a document without fields.
BackendResult<TenantConfig> get_tenant_config(const FirebaseProvider& provider, std::string_view tenant_id);

// The branding of get_tenant_config, failing exactly when it fails.
BackendResult<TenantBranding> get_branding(const FirebaseProvider& provider, std::string_view tenant_id);

}  // namespace solvaro::backend::firebase
