// What each operation of a back-end provider is given: one record per
// operation, filled by member name, so that two texts of an operation cannot
// change places unnoticed. Credentials are `core::Secret`s, which never print
// and never convert from or to a plain text. A request borrows its texts and
// records for the length of the call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/base/secret.hpp"
#include "solvaro/backend/photo_upload.hpp"
#include "solvaro/jobs/compliance_photo.hpp"
#include "solvaro/jobs/job.hpp"

namespace solvaro::backend {

struct AuthenticateRequest {
  std::string_view email;
  core::Secret password;
  std::string_view tenant_id;
};

struct RefreshTokenRequest {
  core::Secret refresh_token;
};

struct SignOutRequest {
  core::Secret access_token;
};

struct TenantConfigRequest {
  std::string_view tenant_id;
};

struct BrandingRequest {
  std::string_view tenant_id;
};

struct ListJobsRequest {
  std::string_view tenant_id;
  std::optional<std::string_view> status;  // every status when absent
  core::Secret id_token;
};

struct GetJobRequest {
  std::string_view tenant_id;
  std::string_view job_id;
  core::Secret id_token;
};

struct CreateJobRequest {
  std::string_view tenant_id;
  const jobs::Job& job;
  core::Secret id_token;
};

struct UpdateJobRequest {
  std::string_view tenant_id;
  const jobs::Job& job;
  core::Secret id_token;
};

struct DeleteJobRequest {
  std::string_view tenant_id;
  std::string_view job_id;
  core::Secret id_token;
};

struct ListPhotosRequest {
  std::string_view tenant_id;
  std::string_view job_id;
  core::Secret id_token;
};

struct UploadPhotoRequest {
  std::string_view tenant_id;
  const CompliancePhoto& photo;
  std::span<const std::uint8_t> image;
  core::Secret id_token;
};

struct UploadVerifiedPhotoRequest {
  std::string_view tenant_id;
  const VerifiedPhotoUpload& upload;
  core::Secret id_token;
};

struct SyncRequest {
  std::string_view tenant_id;
  std::string_view user_id;
  std::optional<std::string_view> last_pull_at;  // the first pull when absent
  core::Secret id_token;
};

}  // namespace solvaro::backend
