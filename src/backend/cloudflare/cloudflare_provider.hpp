// A company on the service's own HTTPS API. It answers sign-in, token
// refresh, sign-out, the job listing, the photo intake and an empty pull;
// everything else is refused before any network work.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/base/clock.hpp"
#include "core/base/result.hpp"
#include "core/net/client.hpp"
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
  [[nodiscard]] Result<AuthResult> authenticate(std::string_view email, std::string_view password,
                                                std::string_view tenant_id) const override;
  [[nodiscard]] Result<AuthResult> refresh_token(std::string_view refresh_token) const override;
  [[nodiscard]] Result<void> sign_out(std::string_view access_token) const override;
  [[nodiscard]] Result<TenantConfig> get_tenant_config(std::string_view tenant_id) const override;
  [[nodiscard]] Result<TenantBranding> get_branding(std::string_view tenant_id) const override;
  [[nodiscard]] Result<std::vector<jobs::Job>> list_jobs(std::string_view tenant_id, std::string_view id_token,
                                                         std::optional<std::string_view> status) const override;
  [[nodiscard]] Result<std::optional<jobs::Job>> get_job(std::string_view tenant_id, std::string_view job_id,
                                                         std::string_view id_token) const override;
  [[nodiscard]] Result<jobs::Job> create_job(std::string_view tenant_id, const jobs::Job& job,
                                             std::string_view id_token) const override;
  [[nodiscard]] Result<jobs::Job> update_job(std::string_view tenant_id, const jobs::Job& job,
                                             std::string_view id_token) const override;
  [[nodiscard]] Result<void> delete_job(std::string_view tenant_id, std::string_view job_id,
                                        std::string_view id_token) const override;
  [[nodiscard]] Result<std::vector<CompliancePhoto>> list_photos(std::string_view tenant_id,
                                                                 std::string_view job_id,
                                                                 std::string_view id_token) const override;
  [[nodiscard]] Result<CompliancePhoto> upload_photo(std::string_view tenant_id, const CompliancePhoto& photo,
                                                     std::span<const std::uint8_t> image,
                                                     std::string_view id_token) const override;
  [[nodiscard]] Result<VerifiedUploadOutcome> upload_verified_photo(std::string_view tenant_id,
                                                                    const VerifiedPhotoUpload& upload,
                                                                    std::string_view id_token) const override;
  // Nothing to pull from this back end: three empty lists, stamped now.
  [[nodiscard]] Result<SyncResult> sync(std::string_view tenant_id, std::string_view user_id,
                                        std::optional<std::string_view> last_pull_at,
                                        std::string_view id_token) const override;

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
    std::stop_token quit = {});

}  // namespace solvaro::backend::cloudflare
