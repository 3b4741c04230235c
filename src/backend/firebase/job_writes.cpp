/*
 * Creates, updates and deletes a job's document under its tenant with one Firestore request each.
 * Create and update share document_body, which turns the job into Firestore fields, and update
 * derives its mask from that same body, so mask and content name the same fields. Update and
 * delete address the document itself, while create addresses the collection and passes the id as a
 * parameter.
 */
#include "solvaro/backend/firebase/job_writes.hpp"

#include <fmt/format.h>

#include "core/json/writer.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/job_document.hpp"

namespace solvaro::backend::firebase {
namespace {

// Firestore's REST documents carry their values under "fields"; update_mask looks that member up
// again.
core::json::Value document_body(const jobs::Job& job) {
  return core::json::Object{{"fields", job_to_firestore_fields(job)}};
}

std::string job_address(const FirestoreDatabase& database, std::string_view tenant_id,
                        std::string_view job_id) {
  return firestore_address(database.root, {"tenants", tenant_id, "jobs", job_id});
}

// "?updateMask.fieldPaths=a&updateMask.fieldPaths=b…": a PATCH without a
// mask would replace the whole document and drop the office's own fields.
std::string update_mask(const core::json::Value& body) {
  // Relies on a body made by document_body: "fields" is dereferenced unchecked. The first field
  // gets "?" because the query is still empty and later ones get "&", so the result must be
  // appended to an address that has no query yet.
  std::string query;
  for (const core::json::Member& field : body.find("fields")->as_object()) {
    query += query.empty() ? '?' : '&';
    query += "updateMask.fieldPaths=";
    query += firestore_segment(field.key);
  }
  return query;
}

}  // namespace

BackendResult<jobs::Job> create_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                    const jobs::Job& job, std::string_view id_token) {
  const FirestoreDatabase database = provider.database();
  // documentId makes the job's own id the document's name; without it Firestore would choose one.
  // An id already in use is refused by the service and comes out as a failure, so create does not
  // overwrite.
  const std::string url =
      fmt::format("{}?documentId={}", firestore_address(database.root, {"tenants", tenant_id, "jobs"}),
                  firestore_segment(job.id));
  auto reply = TRY(send_firestore(
      database.client, {.method = "POST", .url = url, .bearer = id_token, .body = document_body(job)}));
  if (reply.success()) return job;
  core::json::Value refusal = TRY(read_json_reply(reply));
  refusal.canonicalize();  // compact, members in byte order at every depth
  return backend_failure(fmt::format("Failed to create job: {}", core::json::to_text(refusal)));
}

BackendResult<jobs::Job> update_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                    const jobs::Job& job, std::string_view id_token) {
  const FirestoreDatabase database = provider.database();
  core::json::Value body = document_body(job);
  // The mask has to be taken before the body is moved into the request below.
  const std::string url = job_address(database, tenant_id, job.id) + update_mask(body);
  auto reply = TRY(send_firestore(
      database.client, {.method = "PATCH", .url = url, .bearer = id_token, .body = std::move(body)}));
  if (!reply.success()) return backend_failure("Failed to update job");  // the body is not read
  return job;
}

// Firestore also answers success when the document is already gone, as no precondition is sent, so
// deleting twice is no error.
BackendResult<void> delete_job(const FirebaseProvider& provider, std::string_view tenant_id,
                               std::string_view job_id, std::string_view id_token) {
  const FirestoreDatabase database = provider.database();
  auto reply = TRY(send_firestore(
      database.client,
      {.method = "DELETE", .url = job_address(database, tenant_id, job_id), .bearer = id_token}));
  if (!reply.success()) return backend_failure("Failed to delete job");
  return {};
}

}  // namespace solvaro::backend::firebase
