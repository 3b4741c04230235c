// A company on Firebase: identity through the Identity Toolkit and Secure
// Token services, documents through Firestore, photos through Storage.
#pragma once

#include <memory>
#include <string>

#include "core/base/result.hpp"
#include "core/net/client.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::backend::firebase {

inline constexpr std::string_view kFirestoreHost = "https://firestore.googleapis.com";

class FirebaseProvider final : public BackendProvider {
 public:
  FirebaseProvider(FirebaseConfig config, std::string firestore_host, core::net::Client client)
      : config_(std::move(config)), firestore_host_(std::move(firestore_host)), client_(std::move(client)) {}

  [[nodiscard]] const FirebaseConfig& config() const { return config_; }
  [[nodiscard]] const std::string& firestore_host() const { return firestore_host_; }
  [[nodiscard]] const core::net::Client& client() const { return client_; }

  [[nodiscard]] std::string_view provider_name() const override { return "Firebase"; }
  [[nodiscard]] Result<bool> health_check() const override;
  [[nodiscard]] Result<AuthResult> authenticate(std::string_view email, std::string_view password,
                                                std::string_view tenant_id) const override;
  [[nodiscard]] Result<AuthResult> refresh_token(std::string_view refresh_token) const override;
  [[nodiscard]] Result<void> sign_out(std::string_view access_token) const override;
  [[nodiscard]] Result<TenantConfig> get_tenant_config(std::string_view tenant_id) const override;
  [[nodiscard]] Result<TenantBranding> get_branding(std::string_view tenant_id) const override;
  [[nodiscard]] Result<std::vector<sync::Job>> list_jobs(std::string_view tenant_id, std::string_view id_token,
                                                         std::optional<std::string_view> status) const override;
  [[nodiscard]] Result<std::optional<sync::Job>> get_job(std::string_view tenant_id, std::string_view job_id,
                                                         std::string_view id_token) const override;
  [[nodiscard]] Result<sync::Job> create_job(std::string_view tenant_id, const sync::Job& job,
                                             std::string_view id_token) const override;
  [[nodiscard]] Result<sync::Job> update_job(std::string_view tenant_id, const sync::Job& job,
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
  [[nodiscard]] Result<SyncResult> sync(std::string_view tenant_id, std::string_view user_id,
                                        std::optional<std::string_view> last_pull_at,
                                        std::string_view id_token) const override;

 private:
  FirebaseConfig config_;
  std::string firestore_host_;  // origin only, no trailing "/"
  core::net::Client client_;    // 15 s to connect, 30 s for a whole exchange
};

// Fails with "Failed to create HTTP client" when the client cannot start.
core::Result<std::unique_ptr<FirebaseProvider>> new_firebase_provider(FirebaseConfig config);

}  // namespace solvaro::backend::firebase
