// A company on the service's own HTTPS API. It answers sign-in, token
// refresh, sign-out, the job listing, the photo intake and an empty pull;
// everything else is refused before any network work.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/backend/cloudflare/signed_post.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::backend::cloudflare {

class CloudflareProvider final : public BackendProvider {
 public:
  CloudflareProvider(CloudflareConfig config, core::net::Client client, std::shared_ptr<const core::Clock> clock,
                     ErrorLines errors)
      : config_(std::move(config)), client_(std::move(client)), clock_(std::move(clock)), errors_(std::move(errors)) {}

  [[nodiscard]] const CloudflareConfig& config() const { return config_; }
  [[nodiscard]] const core::net::Client& client() const { return client_; }

  [[nodiscard]] std::string_view provider_name() const override { return "cloudflare"; }
  [[nodiscard]] Result<bool> health_check() const override { return true; }
  [[nodiscard]] Result<AuthResult> authenticate(const AuthenticateRequest& request) const override;
  [[nodiscard]] Result<AuthResult> refresh_token(const RefreshTokenRequest& request) const override;
  [[nodiscard]] Result<void> sign_out(const SignOutRequest& request) const override;
  [[nodiscard]] Result<TenantConfig> get_tenant_config(const TenantConfigRequest& request) const override;
  [[nodiscard]] Result<TenantBranding> get_branding(const BrandingRequest& request) const override;
  [[nodiscard]] Result<std::vector<jobs::Job>> list_jobs(const ListJobsRequest& request) const override;
  [[nodiscard]] Result<std::optional<jobs::Job>> get_job(const GetJobRequest& request) const override;
  [[nodiscard]] Result<jobs::Job> create_job(const CreateJobRequest& request) const override;
  [[nodiscard]] Result<jobs::Job> update_job(const UpdateJobRequest& request) const override;
  [[nodiscard]] Result<void> delete_job(const DeleteJobRequest& request) const override;
  [[nodiscard]] Result<std::vector<CompliancePhoto>> list_photos(
      const ListPhotosRequest& request) const override;
  [[nodiscard]] Result<CompliancePhoto> upload_photo(const UploadPhotoRequest& request) const override;
  [[nodiscard]] Result<VerifiedUploadOutcome> upload_verified_photo(
      const UploadVerifiedPhotoRequest& request) const override;
  // Nothing to pull from this back end: three empty lists, stamped now.
  [[nodiscard]] Result<SyncResult> sync(const SyncRequest& request) const override;

 private:
  [[nodiscard]] Service service() const { return {config_, client_, *clock_, errors_}; }

  CloudflareConfig config_;
  core::net::Client client_;  // 60 s for a whole exchange
  std::shared_ptr<const core::Clock> clock_;
  ErrorLines errors_;
};

// Each line on standard error.
ErrorLines standard_error_lines();

// Fails with "Failed to create HTTP client" when the client cannot start.
core::Result<std::unique_ptr<CloudflareProvider>> new_cloudflare_provider(
    CloudflareConfig config, std::shared_ptr<const core::Clock> clock, ErrorLines errors = standard_error_lines(),
    const core::net::ClientFactory& http = {});

}  // namespace solvaro::backend::cloudflare
