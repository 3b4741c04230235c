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

// Records each verified upload and then lets the test's callback decide it. The operations are
// const, so what they record is kept in mutable members.
class ScriptedProvider final : public BackendProvider {
 public:
  using Upload = std::function<Result<backend::VerifiedUploadOutcome>(const backend::VerifiedPhotoUpload&)>;

  std::string_view provider_name() const override { return "scripted"; }
  Result<bool> health_check() const override { return unused(); }
  Result<AuthResult> authenticate(const backend::AuthenticateRequest&) const override { return unused(); }
  // Counts the call before deciding it, so even a renewal nobody scripted shows up in refreshes.
  // With renew unset the answer is a failure, which tests use as a renewal that fails.
  Result<AuthResult> refresh_token(const backend::RefreshTokenRequest&) const override {
    ++refreshes;
    if (renew) return renew();
    return unused();
  }
  Result<void> sign_out(const backend::SignOutRequest&) const override { return unused(); }
  Result<backend::TenantConfig> get_tenant_config(const backend::TenantConfigRequest&) const override {
    return unused();
  }
  Result<TenantBranding> get_branding(const backend::BrandingRequest&) const override { return unused(); }
  Result<std::vector<jobs::Job>> list_jobs(const backend::ListJobsRequest&) const override {
    return unused();
  }
  Result<std::optional<jobs::Job>> get_job(const backend::GetJobRequest&) const override { return unused(); }
  Result<jobs::Job> create_job(const backend::CreateJobRequest&) const override { return unused(); }
  Result<jobs::Job> update_job(const backend::UpdateJobRequest&) const override { return unused(); }
  Result<void> delete_job(const backend::DeleteJobRequest&) const override { return unused(); }
  Result<std::vector<CompliancePhoto>> list_photos(const backend::ListPhotosRequest&) const override {
    return unused();
  }
  Result<CompliancePhoto> upload_photo(const backend::UploadPhotoRequest&) const override { return unused(); }
  Result<backend::VerifiedUploadOutcome> upload_verified_photo(
      const backend::UploadVerifiedPhotoRequest& request) const override {
    const backend::VerifiedPhotoUpload& upload = request.upload;
    // Recording comes before the callback, so refused and failed uploads are in the lists too. One
    // lock covers all three appends, keeping entry i of sent, tenants and tokens about the same
    // upload, and it is released before on_upload runs, so a callback that blocks does not hold
    // it.
    if (record) {
      std::lock_guard hold(mutex);
      sent.push_back(upload);
      tenants.emplace_back(request.tenant_id);
      tokens.emplace_back(request.id_token.reveal());
    }
    if (on_upload) return on_upload(upload);
    return backend::VerifiedUploadOutcome{.storage_path = "gs://b/" + upload.filename,
                                          .download_url = "https://cdn.test/" + upload.filename};
  }
  Result<backend::SyncResult> sync(const backend::SyncRequest&) const override { return unused(); }

  // Read without the mutex, so it should be set while no push is running. Resetting it to nullptr
  // brings back the default success.
  Upload on_upload;
  bool record = true;  // keep what was sent
  std::function<Result<AuthResult>()> renew;
  // Atomic because refresh_token counts without taking the mutex.
  mutable std::atomic<int> refreshes{0};
  // Guards appends to the three lists below. The tests read them without it, once the push has
  // answered.
  mutable std::mutex mutex;
  mutable std::vector<backend::VerifiedPhotoUpload> sent;
  mutable std::vector<std::string> tenants;
  mutable std::vector<std::string> tokens;

 private:
  // An unexpected value converts to a Result of any type, so this one helper can answer for every
  // operation.
  static std::unexpected<backend::BackendError> unused() { return backend::backend_failure("not used by the push"); }
};

}  // namespace solvaro::testing
