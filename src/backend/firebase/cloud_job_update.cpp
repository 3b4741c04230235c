/*
 * Reduces Firestore job documents to the status, review and payout values of a job, leaving out
 * documents without an id and repeats. The list function owns the set of seen ids and lends it to
 * one call per document, so the order of the documents decides which copy of a job counts.
 */
#include "solvaro/backend/firebase/cloud_job_update.hpp"

#include "solvaro/backend/firebase/firestore_fields.hpp"

namespace solvaro::backend::firebase {

std::optional<CloudJobUpdate> cloud_job_update_from_document(const core::json::Value& document,
                                                             std::unordered_set<std::string>& seen_ids) {
  const core::json::Value* fields = document.find("fields");
  if (fields == nullptr) return std::nullopt;
  // Here the document's own name wins over an "id" field.
  auto id = firestore_document_id(document);
  if (!id) id = firestore_text_field(*fields, "id");
  if (!id) return std::nullopt;
  // The set keeps its own copy of the id, and `at` points to it. Documents with the ids a, b, a
  // therefore give two updates.
  auto [at, fresh] = seen_ids.emplace(*id);
  if (!fresh) return std::nullopt;

  // A missing status or update time becomes empty text, while the other optional members stay
  // unset, so absent and empty remain distinct there. Texts are copied because the readers return
  // views into the document.
  return CloudJobUpdate{
      .id = *at,
      .status = std::string(firestore_text_field(*fields, "status").value_or("")),
      .workflow_status = owned_text(firestore_text_field(*fields, "workflowStatus")),
      .approved_at = owned_text(firestore_time_field(*fields, "approvedAt")),
      .approved_by = owned_text(firestore_text_field(*fields, "approvedBy")),
      .rejection_reason = owned_text(firestore_text_field(*fields, "rejectionReason")),
      .payout_status = owned_text(firestore_text_field(*fields, "payoutStatus")),
      .payout_amount = firestore_number_field(*fields, "payoutAmount"),
      .payout_date = owned_text(firestore_time_field(*fields, "payoutDate")),
      .updated_at = std::string(firestore_time_field(*fields, "updatedAt").value_or("")),
  };
}

std::vector<CloudJobUpdate> cloud_job_updates(std::span<const core::json::Value> documents) {
  std::unordered_set<std::string> seen_ids;
  std::vector<CloudJobUpdate> updates;
  updates.reserve(documents.size());
  for (const core::json::Value& document : documents) {
    if (auto update = cloud_job_update_from_document(document, seen_ids)) updates.push_back(std::move(*update));
  }
  return updates;
}

}  // namespace solvaro::backend::firebase
