#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"

#include <chrono>
#include <iostream>

#include "solvaro/backend/cloudflare/job_listing.hpp"
#include "solvaro/backend/cloudflare/photo_intake.hpp"
#include "solvaro/backend/cloudflare/session_operations.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using namespace std::chrono_literals;

std::unexpected<BackendError> refused(std::string_view what) {
  return backend_failure(fmt::format(
      "The Cloudflare backend doesn't support {} yet. This company's system is still being connected.", what));
}

}  // namespace

ErrorLines standard_error_lines() {
  return [](std::string_view line) { std::cerr << line << '\n' << std::flush; };
}

core::Result<std::unique_ptr<CloudflareProvider>> new_cloudflare_provider(CloudflareConfig config,
                                                                          std::shared_ptr<const core::Clock> clock,
                                                                          ErrorLines errors, std::stop_token quit) {
  auto client = core::net::Client::create({.timeout = 60s, .stop = std::move(quit)});
  if (!client) return core::fail("Failed to create HTTP client");
  return std::make_unique<CloudflareProvider>(std::move(config), *std::move(client), std::move(clock),
                                              std::move(errors));
}

BackendProvider::Result<AuthResult> CloudflareProvider::authenticate(std::string_view email,
                                                                     std::string_view password,
                                                                     std::string_view tenant_id) const {
  return cloudflare::authenticate(service(), email, password, tenant_id);
}

BackendProvider::Result<AuthResult> CloudflareProvider::refresh_token(std::string_view refresh_token) const {
  return cloudflare::refresh_token(service(), refresh_token);
}

BackendProvider::Result<void> CloudflareProvider::sign_out(std::string_view access_token) const {
  cloudflare::sign_out(service(), access_token);
  return {};
}

BackendProvider::Result<std::vector<jobs::Job>> CloudflareProvider::list_jobs(
    std::string_view, std::string_view id_token, std::optional<std::string_view>) const {
  return cloudflare::list_jobs(service(), id_token);
}

BackendProvider::Result<VerifiedUploadOutcome> CloudflareProvider::upload_verified_photo(
    std::string_view tenant_id, const VerifiedPhotoUpload& upload, std::string_view id_token) const {
  return cloudflare::upload_verified_photo(service(), tenant_id, upload, id_token);
}

BackendProvider::Result<TenantConfig> CloudflareProvider::get_tenant_config(std::string_view) const {
  return refused("tenant configuration");
}

BackendProvider::Result<TenantBranding> CloudflareProvider::get_branding(std::string_view) const {
  return refused("hosted branding");
}

BackendProvider::Result<std::optional<jobs::Job>> CloudflareProvider::get_job(std::string_view, std::string_view,
                                                                              std::string_view) const {
  return refused("single-job fetch");
}

BackendProvider::Result<jobs::Job> CloudflareProvider::create_job(std::string_view, const jobs::Job&,
                                                                  std::string_view) const {
  return refused("job creation");
}

BackendProvider::Result<jobs::Job> CloudflareProvider::update_job(std::string_view, const jobs::Job&,
                                                                  std::string_view) const {
  return refused("job updates");
}

BackendProvider::Result<void> CloudflareProvider::delete_job(std::string_view, std::string_view,
                                                             std::string_view) const {
  return refused("job deletion");
}

BackendProvider::Result<std::vector<CompliancePhoto>> CloudflareProvider::list_photos(std::string_view,
                                                                                      std::string_view,
                                                                                      std::string_view) const {
  return refused("photo listing");
}

BackendProvider::Result<CompliancePhoto> CloudflareProvider::upload_photo(std::string_view, const CompliancePhoto&,
                                                                          std::span<const std::uint8_t>,
                                                                          std::string_view) const {
  return refused("the legacy photo upload path (use upload_verified_photo)");
}

BackendProvider::Result<SyncResult> CloudflareProvider::sync(std::string_view, std::string_view,
                                                             std::optional<std::string_view>,
                                                             std::string_view) const {
  SyncResult result;
  result.synced_at = core::format_rfc3339(clock_->now());
  return result;
}

}  // namespace solvaro::backend::cloudflare
