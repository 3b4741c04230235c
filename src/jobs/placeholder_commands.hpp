// Document, workflow, compliance-photo and subcontractor commands that this
// build declares but does not carry out: each reads its arguments, checks
// that somebody is signed in, and answers nothing, an empty list or its
// refusal. Nothing is stored or fetched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/jobs/compliance_photo.hpp"
#include "solvaro/jobs/document.hpp"
#include "solvaro/jobs/job_workflow_commands.hpp"
#include "solvaro/jobs/review_commands.hpp"
#include "solvaro/jobs/workflow_instance.hpp"

namespace solvaro::jobs {

// Requests, read in member order.
struct DocumentRef {
  std::string document_id;
};
constexpr auto json_record(const DocumentRef*) {
  return core::json::record<DocumentRef>("DocumentRef", SOLVARO_ARG(DocumentRef, document_id));
}
struct UploadDocumentArgs {
  std::string document_type;
  std::string title;
  std::vector<std::uint8_t> file_data;
  std::string filename;
  std::optional<std::string> expiry_date;
};
constexpr auto json_record(const UploadDocumentArgs*) {
  using T = UploadDocumentArgs;
  return core::json::record<T>("UploadDocumentArgs", SOLVARO_ARG(T, document_type), SOLVARO_ARG(T, title),
                               SOLVARO_ARG(T, file_data), SOLVARO_ARG(T, filename),
                               SOLVARO_ARG(T, expiry_date));
}
struct OwnerFilter {
  std::optional<std::string> owner_id;
};
constexpr auto json_record(const OwnerFilter*) {
  return core::json::record<OwnerFilter>("OwnerFilter", SOLVARO_ARG(OwnerFilter, owner_id));
}
struct AdvanceStageArgs {
  std::string workflow_id;
  std::string stage_id;
  std::string action;
};
constexpr auto json_record(const AdvanceStageArgs*) {
  using T = AdvanceStageArgs;
  return core::json::record<T>("AdvanceStageArgs", SOLVARO_ARG(T, workflow_id), SOLVARO_ARG(T, stage_id),
                               SOLVARO_ARG(T, action));
}
struct WorkflowRef {
  std::string workflow_id;
};
constexpr auto json_record(const WorkflowRef*) {
  return core::json::record<WorkflowRef>("WorkflowRef", SOLVARO_ARG(WorkflowRef, workflow_id));
}
struct JobFilter {
  std::optional<std::string> job_id;
};
constexpr auto json_record(const JobFilter*) {
  return core::json::record<JobFilter>("JobFilter", SOLVARO_ARG(JobFilter, job_id));
}
struct UploadCompliancePhotoArgs {
  std::string job_id;
  std::string phase;
  std::vector<std::uint8_t> file_data;
  std::string filename;
};
constexpr auto json_record(const UploadCompliancePhotoArgs*) {
  using T = UploadCompliancePhotoArgs;
  return core::json::record<T>("UploadCompliancePhotoArgs", SOLVARO_ARG(T, job_id), SOLVARO_ARG(T, phase),
                               SOLVARO_ARG(T, file_data), SOLVARO_ARG(T, filename));
}
struct SubcontractorStatusArgs {
  std::string subcontractor_id;
  std::string status;
};
constexpr auto json_record(const SubcontractorStatusArgs*) {
  using T = SubcontractorStatusArgs;
  return core::json::record<T>("SubcontractorStatusArgs", SOLVARO_ARG(T, subcontractor_id),
                               SOLVARO_ARG(T, status));
}

inline constexpr std::string_view kNotImplemented = "Not implemented";
inline constexpr std::string_view kSubcontractorStatusNotImplemented =
    "update_subcontractor_status not implemented";

// Once somebody is signed in: `Answer` left empty (none, or an empty list).
template <class Answer, class Args>
core::Result<Answer> answer_empty(auth::SessionSlot& session, const Args&) {
  TRY(auth::current_tenant_id(session));
  return Answer{};
}

// Once somebody is signed in: the refusal.
template <const std::string_view& Refusal, class Args>
core::Result<void> refuse(auth::SessionSlot& session, const Args&) {
  TRY(auth::current_tenant_id(session));
  return core::fail(std::string(Refusal));
}

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::jobs
