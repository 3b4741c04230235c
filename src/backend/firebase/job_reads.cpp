/*
 * Reads jobs through Firestore's REST interface. Each function takes the database handle from the
 * provider, makes one send_firestore call and turns the outcome into jobs, an empty answer or an
 * error; TRY returns a failed step's error at once, so the lines after it work with a value that
 * exists. The list asks the collection directly under the root and filters by the user named in
 * the token, while the single job and the photos are addressed under a tenant. No state is kept
 * between calls.
 */
#include "solvaro/backend/firebase/job_reads.hpp"

#include <fmt/format.h>

#include "core/net/reply_text.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/job_document.hpp"
#include "solvaro/backend/firebase/token_claims.hpp"

namespace solvaro::backend::firebase {
namespace {

constexpr std::uint64_t kJobListLimit = 100;  // one request, no paging

// Builds one Firestore equality condition. The operand is sent as a stringValue, and Firestore
// compares by type as well as by content, so a document holding the field as a number or a
// timestamp does not match.
core::json::Value equal_filter(std::string_view field, std::string_view text) {
  using core::json::Object;
  return Object{{"fieldFilter", Object{{"field", Object{{"fieldPath", field}}},
                                       {"op", "EQUAL"},
                                       {"value", Object{{"stringValue", text}}}}}};
}

// The jobs collection directly under the root, not one tenant's.
core::json::Value assigned_jobs_query(std::string_view user_id, std::optional<std::string_view> status) {
  using core::json::Object;
  core::json::Value where = equal_filter("assignedSubcontractorId", user_id);
  // A lone condition is a whole "where" by itself, so the AND wrapper is built only when there is
  // a status to add. For user "u1" and status "open" the filters become assignedSubcontractorId =
  // "u1" and status = "open", and a document must meet both.
  if (status) {
    where =
        Object{{"compositeFilter",
                Object{{"op", "AND"},
                       {"filters", core::json::Array{std::move(where), equal_filter("status", *status)}}}}};
  }
  return Object{{"structuredQuery", Object{{"from", core::json::Array{Object{{"collectionId", "jobs"}}}},
                                           {"where", std::move(where)},
                                           {"limit", kJobListLimit}}}};
}

}  // namespace

BackendResult<std::vector<jobs::Job>> list_jobs(const FirebaseProvider& provider, std::string_view id_token,
                                                std::optional<std::string_view> status) {
  // Done before anything is sent: a token without a readable user id ends the call here, since the
  // query would have no one to filter by.
  const std::string user_id = TRY(token_user_id(id_token));
  const FirestoreDatabase database = provider.database();
  auto reply = TRY(send_firestore(database.client, {.method = "POST",
                                                    .url = run_query_address(database.root),
                                                    .bearer = id_token,
                                                    .body = assigned_jobs_query(user_id, status),
                                                    .reply_limit = kQueryReplyLimit}));
  if (!reply.success()) return backend_failure(fmt::format("Failed to fetch jobs: {}", core::net::capped_reply_text(reply.body)));
  const core::json::Value results = TRY(read_json_reply(reply));
  // A runQuery reply is a JSON array with one element per result. The check must come before
  // as_array() below, which relies on it.
  if (!results.is_array())
    return std::unexpected(BackendError(decoding_error("a query reply is an array of results")));

  std::vector<jobs::Job> jobs;
  for (const core::json::Value& result : results.as_array()) {
    const core::json::Value* document = result.find("document");
    if (document == nullptr) continue;  // a result that only reports the read time
    // A document the reader refuses is skipped rather than failing the list. The service applies
    // the limit before this step, so 100 documents of which 3 are refused give 97 jobs, and no
    // others are fetched to fill the gap.
    if (auto job = job_from_firestore_document(*document, provider.clock())) jobs.push_back(*std::move(job));
  }
  provider.say(fmt::format("📋 Fetched {} jobs assigned to user {}", jobs.size(), user_id));
  return jobs;
}

BackendResult<std::optional<jobs::Job>> get_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                                std::string_view job_id, std::string_view id_token) {
  const FirestoreDatabase database = provider.database();
  auto reply = TRY(send_firestore(
      database.client,
      {.url = firestore_address(database.root, {"tenants", tenant_id, "jobs", job_id}), .bearer = id_token}));
  // Must stand before the success check, which would otherwise turn a missing job into an error.
  // The caller can thus tell "no such job" from a failed read.
  if (reply.status == 404) return std::nullopt;
  if (!reply.success()) return backend_failure("Failed to fetch job");
  const core::json::Value document = TRY(read_json_reply(reply));
  // Unlike in list_jobs, a document that cannot be read as a job is an error here, because the
  // caller asked for this very one.
  return TRY(job_from_firestore_document(document, provider.clock()));
}

BackendResult<std::vector<CompliancePhoto>> list_photos(const FirebaseProvider& provider,
                                                        std::string_view tenant_id, std::string_view job_id,
                                                        std::string_view id_token) {
  const FirestoreDatabase database = provider.database();
  // TRY is used for its error alone: the reply is dropped with its status unread, so a refusal
  // also ends in the empty list.
  TRY(send_firestore(database.client, {.url = firestore_address(
                                           database.root, {"tenants", tenant_id, "jobs", job_id, "photos"}),
                                       .bearer = id_token}));
  return std::vector<CompliancePhoto>{};
}

bool health_check(const FirebaseProvider& provider) {
  const FirestoreDatabase database = provider.database();
  // Sent without a bearer token. A refusal for lack of rights still counts as an answer, because
  // has_value() asks whether a reply came and not what it says; pageSize=1 keeps the listing to
  // one document.
  return send_firestore(database.client,
                        {.url = firestore_address(database.root, {"tenants"}) + "?pageSize=1"})
      .has_value();
}

}  // namespace solvaro::backend::firebase
