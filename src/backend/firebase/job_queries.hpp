// What the pull reads from a company's Firestore project: every job document
// assigned to the user (page after page, optionally only those changed since
// a lower bound), the user's pending admin tasks and the validation results
// of the photos the user uploaded. All three are structured queries posted to
// the documents root followed by ":runQuery", with the user's ID token.
//
// The sync window is that lower bound: the last pull time less 300 seconds,
// as a timestamp and as a text, because a job's "updatedAt" may be stored as
// either and a query only compares values of one kind.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/jobs/admin_task.hpp"
#include "solvaro/jobs/validation_result.hpp"

namespace solvaro::backend::firebase {

// {"structuredQuery": ...} for one page of the jobs whose
// "assignedSubcontractorId" is the given id, ordered by "__name__" (by
// "updatedAt" first when `since` bounds "updatedAt" from below), starting
// after `cursor` when there is one. `since` and `cursor` are sent unchanged.
core::json::Value subcontractor_jobs_query(std::string_view subcontractor_id,
                                           const std::optional<core::json::Value>& since,
                                           const std::optional<core::json::Array>& cursor, std::uint64_t limit);

// The values that continue a listing after `document`, one per ordering:
// [its "updatedAt" value as held, {"referenceValue": its name}] with
// `with_updated_at`, else [{"referenceValue": its name}]. None when the
// document has no "name" text or, with `with_updated_at`, no "updatedAt".
std::optional<core::json::Array> page_cursor_values(const core::json::Value& document, bool with_updated_at);

// Every assigned job document in reply order, page after page of
// `page_size`; a page holding fewer documents ends the listing. Fails with
// the client's error, "Failed to query jobs: {reply body}" for a status
// outside 200..299, the decoding error for a reply that is no array, "A job
// page ended on a document with no name or updatedAt", or "Failed to query
// jobs: the service repeated a page" when a full page would continue from
// where the previous one did. A failure drops every page gathered.
core::Result<std::vector<core::json::Value>> query_assigned_job_documents(
    const FirestoreDatabase& database, std::string_view user_id, std::string_view id_token,
    const std::optional<core::json::Value>& since, std::uint64_t page_size);

// Up to 50 pending tasks assigned to the user. A failing status gives
// "Failed to query admin tasks: {reply body}".
core::Result<std::vector<AdminTask>> query_pending_admin_tasks(const FirestoreDatabase& database,
                                                               std::string_view user_id, std::string_view id_token);

// Up to 200 results of the user's photos, those validated at or after the
// `since` text only when one is given. A failing status gives "Failed to
// query validation results: {reply body}".
core::Result<std::vector<ValidationResult>> query_validation_results(const FirestoreDatabase& database,
                                                                     std::string_view user_id,
                                                                     std::string_view id_token,
                                                                     std::optional<std::string_view> since);

// One document of each kind, read by the field rules; none when the
// document or its "fields" is missing.
std::optional<AdminTask> admin_task_from_document(const core::json::Value& document);
std::optional<ValidationResult> validation_result_from_document(const core::json::Value& document);

struct SyncWindow {
  core::json::Value timestamp_form;  // {"timestampValue": "...T09:25:00.123456Z"}
  core::json::Value text_form;       // {"stringValue": "...T09:25:00.123Z"}
};

// The last pull time (RFC 3339 with any offset) less 300 seconds, in UTC
// with 6 and 3 fraction digits (truncated) and "Z". None when the text is
// no such time, or the bound falls outside the years 0000 to 9999.
std::optional<SyncWindow> sync_window_values(std::string_view last_pull_at);

}  // namespace solvaro::backend::firebase
