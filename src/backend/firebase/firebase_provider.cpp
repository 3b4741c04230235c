#include "solvaro/backend/firebase/firebase_provider.hpp"

#include <chrono>

#include "solvaro/backend/firebase/auth_operations.hpp"

namespace solvaro::backend::firebase {

using namespace std::chrono_literals;

core::Result<std::unique_ptr<FirebaseProvider>> new_firebase_provider(FirebaseConfig config,
                                                                      std::shared_ptr<const core::Clock> clock,
                                                                      LineOutputs lines) {
  auto client = core::net::Client::create({.connect_timeout = 15s, .timeout = 30s});
  if (!client) return core::fail("Failed to create HTTP client");
  return std::make_unique<FirebaseProvider>(std::move(config), std::string(kFirestoreHost), *std::move(client),
                                            std::move(clock), lines);
}

// The operation table: which routine serves each slot of the interface.

BackendProvider::Result<bool> FirebaseProvider::health_check() const { return not_built_yet("health_check"); }

BackendProvider::Result<AuthResult> FirebaseProvider::authenticate(std::string_view email, std::string_view password,
                                                                   std::string_view tenant_id) const {
  return firebase::authenticate(*this, email, password, tenant_id);
}

BackendProvider::Result<AuthResult> FirebaseProvider::refresh_token(std::string_view refresh_token) const {
  return firebase::refresh_token(*this, refresh_token);
}

// Nothing to end on the server: ID tokens simply run out.
BackendProvider::Result<void> FirebaseProvider::sign_out(std::string_view) const { return {}; }

BackendProvider::Result<TenantConfig> FirebaseProvider::get_tenant_config(std::string_view) const {
  return not_built_yet("get_tenant_config");
}

BackendProvider::Result<TenantBranding> FirebaseProvider::get_branding(std::string_view) const {
  return not_built_yet("get_branding");
}

BackendProvider::Result<std::vector<sync::Job>> FirebaseProvider::list_jobs(std::string_view, std::string_view,
                                                                            std::optional<std::string_view>) const {
  return not_built_yet("list_jobs");
}

BackendProvider::Result<std::optional<sync::Job>> FirebaseProvider::get_job(std::string_view, std::string_view,
                                                                            std::string_view) const {
  return not_built_yet("get_job");
}

BackendProvider::Result<sync::Job> FirebaseProvider::create_job(std::string_view, const sync::Job&,
                                                                std::string_view) const {
  return not_built_yet("create_job");
}

BackendProvider::Result<sync::Job> FirebaseProvider::update_job(std::string_view, const sync::Job&,
                                                                std::string_view) const {
  return not_built_yet("update_job");
}

BackendProvider::Result<void> FirebaseProvider::delete_job(std::string_view, std::string_view,
                                                           std::string_view) const {
  return not_built_yet("delete_job");
}

BackendProvider::Result<std::vector<CompliancePhoto>> FirebaseProvider::list_photos(std::string_view,
                                                                                    std::string_view,
                                                                                    std::string_view) const {
  return not_built_yet("list_photos");
}

BackendProvider::Result<CompliancePhoto> FirebaseProvider::upload_photo(std::string_view, const CompliancePhoto&,
                                                                        std::span<const std::uint8_t>,
                                                                        std::string_view) const {
  return not_built_yet("upload_photo");
}

BackendProvider::Result<VerifiedUploadOutcome> FirebaseProvider::upload_verified_photo(
    std::string_view, const VerifiedPhotoUpload&, std::string_view) const {
  return not_built_yet("upload_verified_photo");
}

BackendProvider::Result<SyncResult> FirebaseProvider::sync(std::string_view, std::string_view,
                                                           std::optional<std::string_view>,
                                                           std::string_view) const {
  return not_built_yet("sync");
}

}  // namespace solvaro::backend::firebase
