#include "solvaro/backend/firebase/firebase_provider.hpp"

#include <chrono>

#include "solvaro/backend/firebase/auth_operations.hpp"
#include "solvaro/backend/firebase/job_reads.hpp"
#include "solvaro/backend/firebase/job_writes.hpp"
#include "solvaro/backend/firebase/legacy_upload.hpp"
#include "solvaro/backend/firebase/pull_sync.hpp"
#include "solvaro/backend/firebase/tenant_document.hpp"
#include "solvaro/backend/firebase/verified_upload.hpp"

namespace solvaro::backend::firebase {

using namespace std::chrono_literals;

core::Result<std::unique_ptr<FirebaseProvider>> new_firebase_provider(
    FirebaseConfig config, std::shared_ptr<const core::Clock> clock, LineOutputs lines, UploadPacing pacing,
    std::stop_token quit) {
  auto client = core::net::Client::create({.connect_timeout = 15s, .timeout = 30s, .stop = quit});
  if (!client) return core::fail("Failed to create HTTP client");
  return std::make_unique<FirebaseProvider>(std::move(config), std::string(kFirestoreHost),
                                            *std::move(client), std::move(clock), lines,
                                            std::move(pacing), std::move(quit));
}

// The operation table: which routine serves each slot of the interface.
// Slots 1 (the name) and 15 (the manifest rule) are answered in the header.

BackendProvider::Result<bool> FirebaseProvider::health_check() const {
  return firebase::health_check(*this);
}

BackendProvider::Result<AuthResult> FirebaseProvider::authenticate(std::string_view email,
                                                                   std::string_view password,
                                                                   std::string_view tenant_id) const {
  return firebase::authenticate(*this, email, password, tenant_id);
}

BackendProvider::Result<AuthResult> FirebaseProvider::refresh_token(std::string_view refresh_token) const {
  return firebase::refresh_token(*this, refresh_token);
}

// Nothing to end on the server: ID tokens simply run out.
BackendProvider::Result<void> FirebaseProvider::sign_out(std::string_view) const {
  return {};
}

BackendProvider::Result<TenantConfig> FirebaseProvider::get_tenant_config(std::string_view tenant_id) const {
  return firebase::get_tenant_config(*this, tenant_id);
}

BackendProvider::Result<TenantBranding> FirebaseProvider::get_branding(std::string_view tenant_id) const {
  return firebase::get_branding(*this, tenant_id);
}

// The jobs are chosen by the token's user, not by a tenant.
BackendProvider::Result<std::vector<jobs::Job>> FirebaseProvider::list_jobs(
    std::string_view, std::string_view id_token, std::optional<std::string_view> status) const {
  return firebase::list_jobs(*this, id_token, status);
}

BackendProvider::Result<std::optional<jobs::Job>> FirebaseProvider::get_job(std::string_view tenant_id,
                                                                            std::string_view job_id,
                                                                            std::string_view id_token) const {
  return firebase::get_job(*this, tenant_id, job_id, id_token);
}

BackendProvider::Result<jobs::Job> FirebaseProvider::create_job(std::string_view tenant_id,
                                                                const jobs::Job& job,
                                                                std::string_view id_token) const {
  return firebase::create_job(*this, tenant_id, job, id_token);
}

BackendProvider::Result<jobs::Job> FirebaseProvider::update_job(std::string_view tenant_id,
                                                                const jobs::Job& job,
                                                                std::string_view id_token) const {
  return firebase::update_job(*this, tenant_id, job, id_token);
}

BackendProvider::Result<void> FirebaseProvider::delete_job(std::string_view tenant_id,
                                                           std::string_view job_id,
                                                           std::string_view id_token) const {
  return firebase::delete_job(*this, tenant_id, job_id, id_token);
}

BackendProvider::Result<std::vector<CompliancePhoto>> FirebaseProvider::list_photos(
    std::string_view tenant_id, std::string_view job_id, std::string_view id_token) const {
  return firebase::list_photos(*this, tenant_id, job_id, id_token);
}

BackendProvider::Result<CompliancePhoto> FirebaseProvider::upload_photo(std::string_view tenant_id,
                                                                        const CompliancePhoto& photo,
                                                                        std::span<const std::uint8_t> image,
                                                                        std::string_view id_token) const {
  return firebase::upload_photo(*this, tenant_id, photo, image, id_token);
}

BackendProvider::Result<VerifiedUploadOutcome> FirebaseProvider::upload_verified_photo(
    std::string_view tenant_id, const VerifiedPhotoUpload& upload, std::string_view id_token) const {
  return firebase::upload_verified_photo(*this, tenant_id, upload, id_token);
}

// The pull is the user's; the tenant is not used.
BackendProvider::Result<SyncResult> FirebaseProvider::sync(std::string_view, std::string_view user_id,
                                                           std::optional<std::string_view> last_pull_at,
                                                           std::string_view id_token) const {
  return pull_sync(*this, user_id, last_pull_at, id_token);
}

}  // namespace solvaro::backend::firebase
