/*
 * Builds the provider and routes its operations. Session calls, the job listing and the verified
 * photo upload each take a fresh Service, which borrows the provider's config, client, clock and
 * error sink, and pass it with the request's values to the free function of the same name. The
 * refused operations answer with an error and touch neither client nor clock. No call changes the
 * provider, so tokens come in with each request that needs one.
 */
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"

#include <chrono>
#include <iostream>

#include "solvaro/backend/cloudflare/job_listing.hpp"
#include "solvaro/backend/cloudflare/photo_intake.hpp"
#include "solvaro/backend/cloudflare/session_operations.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using namespace std::chrono_literals;

// Returns std::unexpected rather than a Result, so one helper converts to the return type of each
// refusing method. The argument lands mid-sentence and has to be a noun phrase: "job creation"
// reads "doesn't support job creation yet".
std::unexpected<BackendError> refused(std::string_view what) {
  return backend_failure(fmt::format(
      "The Cloudflare backend doesn't support {} yet. This company's system is still being connected.", what));
}

}  // namespace

ErrorLines standard_error_lines() {
  return [](std::string_view line) { std::cerr << line << '\n' << std::flush; };
}

// The config is not checked here: a provider without an intake key is still built, and its first
// signed request reports the lack. The clock must not be null, since service() dereferences it.
core::Result<std::unique_ptr<CloudflareProvider>> new_cloudflare_provider(CloudflareConfig config,
                                                                          std::shared_ptr<const core::Clock> clock,
                                                                          ErrorLines errors,
                                                                          const core::net::ClientFactory& http) {
  auto client = http.make({.timeout = 60s});
  if (!client) return core::fail("Failed to create HTTP client");
  return std::make_unique<CloudflareProvider>(std::move(config), *std::move(client), std::move(clock),
                                              std::move(errors));
}

// The operation table; a request's credential is revealed only here.

BackendProvider::Result<AuthResult> CloudflareProvider::authenticate(
    const AuthenticateRequest& request) const {
  // The qualifier is needed, as the plain name would find this member and hide the free function.
  // The temporary Service lives until the call returns.
  return cloudflare::authenticate(service(), request.email, request.password.reveal(), request.tenant_id);
}

BackendProvider::Result<AuthResult> CloudflareProvider::refresh_token(
    const RefreshTokenRequest& request) const {
  return cloudflare::refresh_token(service(), request.refresh_token.reveal());
}

BackendProvider::Result<void> CloudflareProvider::sign_out(const SignOutRequest& request) const {
  // The free function returns nothing and logs its own failure, so the caller gets success even
  // when the logout request failed.
  cloudflare::sign_out(service(), request.access_token.reveal());
  return {};
}

BackendProvider::Result<std::vector<jobs::Job>> CloudflareProvider::list_jobs(
    const ListJobsRequest& request) const {
  return cloudflare::list_jobs(service(), request.id_token.reveal());
}

BackendProvider::Result<VerifiedUploadOutcome> CloudflareProvider::upload_verified_photo(
    const UploadVerifiedPhotoRequest& request) const {
  return cloudflare::upload_verified_photo(service(), request.tenant_id, request.upload,
                                           request.id_token.reveal());
}

BackendProvider::Result<TenantConfig> CloudflareProvider::get_tenant_config(
    const TenantConfigRequest&) const {
  return refused("tenant configuration");
}

BackendProvider::Result<TenantBranding> CloudflareProvider::get_branding(const BrandingRequest&) const {
  return refused("hosted branding");
}

// An error rather than an empty optional, which a caller could take for a job that does not exist.
BackendProvider::Result<std::optional<jobs::Job>> CloudflareProvider::get_job(const GetJobRequest&) const {
  return refused("single-job fetch");
}

BackendProvider::Result<jobs::Job> CloudflareProvider::create_job(const CreateJobRequest&) const {
  return refused("job creation");
}

BackendProvider::Result<jobs::Job> CloudflareProvider::update_job(const UpdateJobRequest&) const {
  return refused("job updates");
}

BackendProvider::Result<void> CloudflareProvider::delete_job(const DeleteJobRequest&) const {
  return refused("job deletion");
}

BackendProvider::Result<std::vector<CompliancePhoto>> CloudflareProvider::list_photos(
    const ListPhotosRequest&) const {
  return refused("photo listing");
}

BackendProvider::Result<CompliancePhoto> CloudflareProvider::upload_photo(const UploadPhotoRequest&) const {
  return refused("the legacy photo upload path (use upload_verified_photo)");
}

BackendProvider::Result<SyncResult> CloudflareProvider::sync(const SyncRequest&) const {
  SyncResult result;
  result.synced_at = core::format_rfc3339(clock_->now());
  return result;
}

}  // namespace solvaro::backend::cloudflare
