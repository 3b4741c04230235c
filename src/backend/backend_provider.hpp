// A company's back end as the rest of the program uses it: seventeen
// operations, the same for every kind of back end, each given its request
// record (provider_requests.hpp). Operations block the command's worker task
// that calls them. A provider never changes after it
// is built, so any number of operations may run on it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solvaro/backend/backend_error.hpp"
#include "solvaro/backend/photo_upload.hpp"
#include "solvaro/backend/provider_requests.hpp"
#include "solvaro/directory/tenant_branding.hpp"
#include "solvaro/jobs/admin_task.hpp"
#include "solvaro/jobs/compliance_photo.hpp"
#include "solvaro/jobs/job.hpp"
#include "solvaro/jobs/validation_result.hpp"

namespace solvaro {

namespace backend {

struct AuthResult {
  std::string user_id;
  std::string email;      // empty after a Firebase refresh
  std::string tenant_id;  // empty after a Firebase refresh
  std::string role;       // empty after a Firebase refresh
  core::Secret access_token;
  std::optional<core::Secret> refresh_token;
  std::int64_t expires_at = 0;  // Unix seconds
  friend bool operator==(const AuthResult&, const AuthResult&) = default;
};

struct TenantConfig {
  std::string tenant_id;
  std::string name;
  std::string slug;
  TenantBranding branding;
  std::vector<std::string> licensed_types;  // installation type words
  friend bool operator==(const TenantConfig&, const TenantConfig&) = default;
};

// One job's cloud status as the pull reads it.
struct CloudJobUpdate {
  std::string id;
  std::string status;  // empty when the document has none
  std::optional<std::string> workflow_status;
  std::optional<std::string> approved_at;
  std::optional<std::string> approved_by;
  std::optional<std::string> rejection_reason;
  std::optional<std::string> payout_status;
  std::optional<double> payout_amount;
  std::optional<std::string> payout_date;
  std::string updated_at;  // empty when the document has none
  friend bool operator==(const CloudJobUpdate&, const CloudJobUpdate&) = default;
};

struct SyncResult {
  std::vector<CloudJobUpdate> job_updates;
  std::vector<ValidationResult> validation_results;
  std::vector<AdminTask> admin_tasks;
  std::string synced_at;  // when the pull began; the tenant's next last_pull_at
  friend bool operator==(const SyncResult&, const SyncResult&) = default;
};

}  // namespace backend

class BackendProvider {
 public:
  using AuthResult = backend::AuthResult;
  template <class T>
  using Result = backend::BackendResult<T>;

  virtual ~BackendProvider() = default;

  [[nodiscard]] virtual std::string_view provider_name() const = 0;
  [[nodiscard]] virtual Result<bool> health_check() const = 0;
  [[nodiscard]] virtual Result<AuthResult> authenticate(
      const backend::AuthenticateRequest& request) const = 0;
  [[nodiscard]] virtual Result<AuthResult> refresh_token(
      const backend::RefreshTokenRequest& request) const = 0;
  [[nodiscard]] virtual Result<void> sign_out(const backend::SignOutRequest& request) const = 0;
  [[nodiscard]] virtual Result<backend::TenantConfig> get_tenant_config(
      const backend::TenantConfigRequest& request) const = 0;
  [[nodiscard]] virtual Result<TenantBranding> get_branding(
      const backend::BrandingRequest& request) const = 0;
  [[nodiscard]] virtual Result<std::vector<jobs::Job>> list_jobs(
      const backend::ListJobsRequest& request) const = 0;
  [[nodiscard]] virtual Result<std::optional<jobs::Job>> get_job(
      const backend::GetJobRequest& request) const = 0;
  [[nodiscard]] virtual Result<jobs::Job> create_job(const backend::CreateJobRequest& request) const = 0;
  [[nodiscard]] virtual Result<jobs::Job> update_job(const backend::UpdateJobRequest& request) const = 0;
  [[nodiscard]] virtual Result<void> delete_job(const backend::DeleteJobRequest& request) const = 0;
  [[nodiscard]] virtual Result<std::vector<CompliancePhoto>> list_photos(
      const backend::ListPhotosRequest& request) const = 0;
  [[nodiscard]] virtual Result<CompliancePhoto> upload_photo(
      const backend::UploadPhotoRequest& request) const = 0;
  // Whether a photo whose manifest cannot be written must not be sent.
  [[nodiscard]] bool requires_upload_manifest() const { return true; }
  [[nodiscard]] virtual Result<backend::VerifiedUploadOutcome> upload_verified_photo(
      const backend::UploadVerifiedPhotoRequest& request) const = 0;
  [[nodiscard]] virtual Result<backend::SyncResult> sync(const backend::SyncRequest& request) const = 0;
};

}  // namespace solvaro
