// A back-end provider whose uploads and token renewals a test decides;
// every other operation is not used by the push.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::testing {

class ScriptedProvider final : public BackendProvider {
 public:
  using Upload = std::function<Result<backend::VerifiedUploadOutcome>(const backend::VerifiedPhotoUpload&)>;

  std::string_view provider_name() const override { return "scripted"; }
  Result<bool> health_check() const override { return unused(); }
  Result<AuthResult> authenticate(std::string_view, std::string_view, std::string_view) const override {
    return unused();
  }
  Result<AuthResult> refresh_token(std::string_view) const override {
    ++refreshes;
    if (renew) return renew();
    return unused();
  }
  Result<void> sign_out(std::string_view) const override { return unused(); }
  Result<backend::TenantConfig> get_tenant_config(std::string_view) const override { return unused(); }
  Result<TenantBranding> get_branding(std::string_view) const override { return unused(); }
  Result<std::vector<jobs::Job>> list_jobs(std::string_view, std::string_view,
                                           std::optional<std::string_view>) const override {
    return unused();
  }
  Result<std::optional<jobs::Job>> get_job(std::string_view, std::string_view, std::string_view) const override {
    return unused();
  }
  Result<jobs::Job> create_job(std::string_view, const jobs::Job&, std::string_view) const override { return unused(); }
  Result<jobs::Job> update_job(std::string_view, const jobs::Job&, std::string_view) const override { return unused(); }
  Result<void> delete_job(std::string_view, std::string_view, std::string_view) const override { return unused(); }
  Result<std::vector<CompliancePhoto>> list_photos(std::string_view, std::string_view,
                                                   std::string_view) const override {
    return unused();
  }
  Result<CompliancePhoto> upload_photo(std::string_view, const CompliancePhoto&, std::span<const std::uint8_t>,
                                       std::string_view) const override {
    return unused();
  }
  Result<backend::VerifiedUploadOutcome> upload_verified_photo(std::string_view tenant_id,
                                                               const backend::VerifiedPhotoUpload& upload,
                                                               std::string_view token) const override {
    if (record) {
      std::lock_guard hold(mutex);
      sent.push_back(upload);
      tenants.emplace_back(tenant_id);
      tokens.emplace_back(token);
    }
    if (on_upload) return on_upload(upload);
    return backend::VerifiedUploadOutcome{.storage_path = "gs://b/" + upload.filename,
                                          .download_url = "https://cdn.test/" + upload.filename};
  }
  Result<backend::SyncResult> sync(std::string_view, std::string_view, std::optional<std::string_view>,
                                   std::string_view) const override {
    return unused();
  }

  Upload on_upload;
  bool record = true;  // keep what was sent
  std::function<Result<AuthResult>()> renew;
  mutable std::atomic<int> refreshes{0};
  mutable std::mutex mutex;
  mutable std::vector<backend::VerifiedPhotoUpload> sent;
  mutable std::vector<std::string> tenants;
  mutable std::vector<std::string> tokens;

 private:
  static std::unexpected<backend::BackendError> unused() { return backend::backend_failure("not used by the push"); }
};

}  // namespace solvaro::testing
