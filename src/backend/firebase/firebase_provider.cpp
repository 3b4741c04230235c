/*
 * Creates the Firebase provider and connects its interface methods to the free functions that do
 * the work. A method unpacks its request and passes itself along, and through it the routine
 * reaches the client, clock, configuration and output lines. Results and errors go back exactly as
 * the routine gave them. Sign-out is the exception: it answers by itself.
 */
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

// The client is made first, because a provider cannot be built without one. The factory's stop
// token goes to the provider as well, where it cuts short the real waits in pause(); a sleep
// supplied through `pacing` does not see it.
core::Result<std::unique_ptr<FirebaseProvider>> new_firebase_provider(
    FirebaseConfig config, std::shared_ptr<const core::Clock> clock, LineOutputs lines, UploadPacing pacing,
    const core::net::ClientFactory& http) {
  auto client = http.make({.connect_timeout = 15s, .timeout = 30s});
  if (!client) return core::fail("Failed to create HTTP client");
  // `lines` holds plain pointers, so both streams must outlive the provider.
  return std::make_unique<FirebaseProvider>(std::move(config), std::string(kFirestoreHost),
                                            *std::move(client), std::move(clock), lines,
                                            std::move(pacing), http.quit());
}

// The operation table: which routine serves each slot of the interface, and
// the one place where a request's credential is revealed to it.
// Slots 1 (the name) and 15 (the manifest rule) are answered in the header.

BackendProvider::Result<bool> FirebaseProvider::health_check() const {
  // The namespace has to be written out here and in the methods below: inside the class the bare
  // name finds the method itself, which hides the free function.
  return firebase::health_check(*this);
}

// The routine takes views of the e-mail and tenant id, which stay valid because the request
// outlives the call.
BackendProvider::Result<AuthResult> FirebaseProvider::authenticate(const AuthenticateRequest& request) const {
  return firebase::authenticate(*this, request.email, request.password.reveal(), request.tenant_id);
}

// The token stays wrapped in its Secret here; the routine puts it into the request body in that
// form.
BackendProvider::Result<AuthResult> FirebaseProvider::refresh_token(
    const RefreshTokenRequest& request) const {
  return firebase::refresh_token(*this, request.refresh_token);
}

// Nothing to end on the server: ID tokens simply run out.
BackendProvider::Result<void> FirebaseProvider::sign_out(const SignOutRequest&) const {
  // Succeeds whatever the request holds and needs no network, so repeating it does no harm.
  return {};
}

// Only the tenant id is passed on, with no token, and the same holds for the branding below.
BackendProvider::Result<TenantConfig> FirebaseProvider::get_tenant_config(
    const TenantConfigRequest& request) const {
  return firebase::get_tenant_config(*this, request.tenant_id);
}

BackendProvider::Result<TenantBranding> FirebaseProvider::get_branding(const BrandingRequest& request) const {
  return firebase::get_branding(*this, request.tenant_id);
}

// The jobs are chosen by the token's user, not by a tenant.
BackendProvider::Result<std::vector<jobs::Job>> FirebaseProvider::list_jobs(
    const ListJobsRequest& request) const {
  return firebase::list_jobs(*this, request.id_token.reveal(), request.status);
}

// A success may hold no job, so callers must test the optional as well as the result.
BackendProvider::Result<std::optional<jobs::Job>> FirebaseProvider::get_job(
    const GetJobRequest& request) const {
  return firebase::get_job(*this, request.tenant_id, request.job_id, request.id_token.reveal());
}

BackendProvider::Result<jobs::Job> FirebaseProvider::create_job(const CreateJobRequest& request) const {
  return firebase::create_job(*this, request.tenant_id, request.job, request.id_token.reveal());
}

BackendProvider::Result<jobs::Job> FirebaseProvider::update_job(const UpdateJobRequest& request) const {
  return firebase::update_job(*this, request.tenant_id, request.job, request.id_token.reveal());
}

BackendProvider::Result<void> FirebaseProvider::delete_job(const DeleteJobRequest& request) const {
  return firebase::delete_job(*this, request.tenant_id, request.job_id, request.id_token.reveal());
}

BackendProvider::Result<std::vector<CompliancePhoto>> FirebaseProvider::list_photos(
    const ListPhotosRequest& request) const {
  return firebase::list_photos(*this, request.tenant_id, request.job_id, request.id_token.reveal());
}

BackendProvider::Result<CompliancePhoto> FirebaseProvider::upload_photo(
    const UploadPhotoRequest& request) const {
  return firebase::upload_photo(*this, request.tenant_id, request.photo, request.image,
                                request.id_token.reveal());
}

BackendProvider::Result<VerifiedUploadOutcome> FirebaseProvider::upload_verified_photo(
    const UploadVerifiedPhotoRequest& request) const {
  return firebase::upload_verified_photo(*this, request.tenant_id, request.upload, request.id_token.reveal());
}

// The pull is the user's; the tenant is not used.
BackendProvider::Result<SyncResult> FirebaseProvider::sync(const SyncRequest& request) const {
  // No method is called pull_sync, so this name needs no namespace in front.
  return pull_sync(*this, request.user_id, request.last_pull_at, request.id_token.reveal());
}

}  // namespace solvaro::backend::firebase
