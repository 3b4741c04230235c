/*
 * Fetches a user's jobs, admin tasks and validation results by posting structured queries and
 * turning the replies into values. Small builders assemble the query JSON, and run_query posts it
 * and turns transport, status and shape failures into errors. Results without a document are then
 * passed over. Only the job listing pages: each full page yields a cursor for the next query,
 * while the other two send a single limited query. sync_window_values prepares lower bounds that
 * fit the job listing's `since`.
 */
#include "solvaro/backend/firebase/job_queries.hpp"

#include <fmt/format.h>

#include "core/base/time.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/firestore_value.hpp"

namespace solvaro::backend::firebase {

using core::json::Array;
using core::json::Object;
using core::json::Value;

namespace {

// This listing and the validation results are each fetched with one query and no cursor, so
// matches beyond the limit are not returned.
constexpr std::uint64_t kAdminTaskLimit = 50;
constexpr std::uint64_t kValidationResultLimit = 200;
// The pull looks back this far before the last pull, so that a write racing
// the previous pull is seen again rather than missed.
constexpr std::int64_t kWindowOverlapSecs = 300;

Value field_path(std::string_view path) { return Object{{"fieldPath", path}}; }

// `value` must already be in Firestore's typed form, such as write_firestore_text gives, because
// it is embedded unchanged.
Value field_filter(std::string_view path, std::string_view op, Value value) {
  return Object{{"fieldFilter", Object{{"field", field_path(path)}, {"op", op}, {"value", std::move(value)}}}};
}

Value ascending(std::string_view path) { return Object{{"direction", "ASCENDING"}, {"field", field_path(path)}}; }

// Members of a structured query in byte order, as every body is sent.
Value structured_query(std::string_view collection, Array filters, std::uint64_t limit, Array order_by = {},
                       std::optional<Array> start_at = std::nullopt) {
  // Members are sent in the order they are pushed. The optional orderBy and startAt sort between
  // limit and where, which is why where comes last.
  Object query{{"from", Array{Object{{"collectionId", collection}}}}, {"limit", limit}};
  if (!order_by.empty()) query.push_back({"orderBy", std::move(order_by)});
  // With "before" false the page starts just after the cursor, so the document the cursor came
  // from is not returned again. The values must line up one for one with the orderBy entries.
  if (start_at) query.push_back({"startAt", Object{{"before", false}, {"values", std::move(*start_at)}}});
  // A single filter is wrapped in AND too, so one shape serves every query built here.
  query.push_back({"where", Object{{"compositeFilter", Object{{"filters", std::move(filters)}, {"op", "AND"}}}}});
  return Object{{"structuredQuery", std::move(query)}};
}

// Posts one query. A failing status becomes `failure` followed by the body.
core::Result<Array> run_query(const FirestoreDatabase& database, std::string_view id_token, const Value& body,
                              std::string_view failure) {
  const auto response = TRY(send_firestore(database.client, {.method = "POST",
                                                             .url = run_query_address(database.root),
                                                             .bearer = id_token,
                                                             .body = body,
                                                             .reply_limit = kQueryReplyLimit}));
  // The status is judged before any parsing, so an error body is reported as text even when it is
  // not JSON.
  if (!response.success()) return core::fail(fmt::format("{}: {}", failure, core::net::capped_reply_text(response.body)));
  Value reply = TRY(read_json_reply(response));
  if (!reply.is_array()) return std::unexpected(decoding_error("a query reply is an array of results"));
  return std::move(reply.as_array());
}

// The "document" members of the results, in order; results without one
// (a bare read time) are left out.
std::vector<Value> documents_of(Array results) {
  std::vector<Value> documents;
  documents.reserve(results.size());
  for (Value& result : results) {
    if (!result.is_object()) continue;
    // The last member of the name, as every lookup takes it.
    auto& members = result.as_object();
    // Walking from the back finds the last duplicate first: with the members document, readTime,
    // document, the one at index 2 is taken. Comparing before the decrement ends the loop after
    // index 0 and keeps the unsigned index from wrapping inside the body.
    for (std::size_t i = members.size(); i-- > 0;) {
      if (members[i].key == "document") {
        // `results` was taken by value, so whole documents can be moved out instead of copied.
        documents.push_back(std::move(members[i].value));
        break;
      }
    }
  }
  return documents;
}

}  // namespace

Value subcontractor_jobs_query(std::string_view subcontractor_id, const std::optional<Value>& since,
                               const std::optional<Array>& cursor, std::uint64_t limit) {
  Array filters{field_filter("assignedSubcontractorId", "EQUAL", write_firestore_text(subcontractor_id))};
  Array order_by;
  if (since) {
    filters.push_back(field_filter("updatedAt", "GREATER_THAN_OR_EQUAL", *since));
    // Firestore expects the field of a range filter to lead the ordering, so "updatedAt" has to be
    // added before "__name__".
    order_by.push_back(ascending("updatedAt"));
  }
  // Document names are unique, so this last key separates jobs with equal "updatedAt" values and
  // gives a cursor one exact position.
  order_by.push_back(ascending("__name__"));
  return structured_query("jobs", std::move(filters), limit, std::move(order_by), cursor);
}

std::optional<Array> page_cursor_values(const Value& document, bool with_updated_at) {
  const Value* name = document.find("name");
  if (name == nullptr || !name->is_string()) return std::nullopt;
  Array values;
  // The values must follow the ordering set in subcontractor_jobs_query: "updatedAt" first when
  // the query is bounded, then the name. A change to one needs the same change in the other.
  if (with_updated_at) {
    const Value* fields = document.find("fields");
    const Value* updated = fields == nullptr ? nullptr : firestore_field(*fields, "updatedAt");
    if (updated == nullptr) return std::nullopt;
    // Copied with its kind, so a stored timestamp continues as a timestamp and a stored text as a
    // text.
    values.push_back(*updated);
  }
  values.push_back(Object{{"referenceValue", *name}});
  return values;
}

core::Result<std::vector<Value>> query_assigned_job_documents(const FirestoreDatabase& database,
                                                              std::string_view user_id, std::string_view id_token,
                                                              const std::optional<Value>& since,
                                                              std::uint64_t page_size) {
  std::vector<Value> gathered;
  std::optional<Array> cursor;
  while (true) {
    const Value body = subcontractor_jobs_query(user_id, since, cursor, page_size);
    std::vector<Value> page = documents_of(TRY(run_query(database, id_token, body, "Failed to query jobs")));
    // With a page size of 100, a reply of 40 documents ends the listing, and exactly 200 jobs take
    // a third, empty page to end it. The emptiness test matters for a page size of 0, where no
    // size is smaller, and it keeps page.back() below from being called on an empty page.
    if (page.size() < page_size || page.empty()) {
      gathered.insert(gathered.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
      return gathered;
    }
    // Taken before the page is moved into `gathered`; after that, its last document would be a
    // moved-from value.
    auto next = page_cursor_values(page.back(), since.has_value());
    if (!next) return core::fail("A job page ended on a document with no name or updatedAt");
    // A service that answers the same full page again would be asked forever.
    if (cursor && *next == *cursor) return core::fail("Failed to query jobs: the service repeated a page");
    gathered.insert(gathered.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    cursor = std::move(next);
  }
}

std::optional<AdminTask> admin_task_from_document(const Value& document) {
  const Value* fields = document.find("fields");
  if (fields == nullptr) return std::nullopt;
  // A document with an empty "fields" still gives a task: the optional members stay absent,
  // priority reads "medium", status "pending" and the other texts are empty.
  return AdminTask{
      .id = owned_text_or(firestore_document_id(document), ""),
      .task_type = owned_text_or(firestore_text_field(*fields, "taskType"), ""),
      .job_id = owned_text(firestore_text_field(*fields, "jobId")),
      .photo_id = owned_text(firestore_text_field(*fields, "photoId")),
      .title = owned_text_or(firestore_text_field(*fields, "title"), ""),
      .description = owned_text(firestore_text_field(*fields, "description")),
      .priority = owned_text_or(firestore_text_field(*fields, "priority"), "medium"),
      .status = owned_text_or(firestore_text_field(*fields, "status"), "pending"),
      .created_at = owned_text_or(firestore_text_field(*fields, "createdAt"), ""),
      .due_date = owned_text(firestore_text_field(*fields, "dueDate")),
  };
}

std::optional<ValidationResult> validation_result_from_document(const Value& document) {
  const Value* fields = document.find("fields");
  if (fields == nullptr) return std::nullopt;
  // Defaults cannot be told from stored values afterwards: a missing confidence and a stored 0.0
  // both read 0.0, and a missing validator reads "ai".
  return ValidationResult{
      .id = owned_text_or(firestore_document_id(document), ""),
      .photo_id = owned_text_or(firestore_text_field(*fields, "photoId"), ""),
      .job_id = owned_text_or(firestore_text_field(*fields, "jobId"), ""),
      .phase = owned_text_or(firestore_text_field(*fields, "phase"), ""),
      .validation_status = owned_text_or(firestore_text_field(*fields, "validationStatus"), ""),
      .confidence = firestore_number_field(*fields, "confidence").value_or(0.0),
      .issues = firestore_text_list_field(*fields, "issues").value_or(std::vector<std::string>{}),
      .ai_notes = owned_text(firestore_text_field(*fields, "aiNotes")),
      .validated_at = owned_text_or(firestore_text_field(*fields, "validatedAt"), ""),
      .validated_by = owned_text_or(firestore_text_field(*fields, "validatedBy"), "ai"),
      .requires_resubmission = firestore_flag_field(*fields, "requiresResubmission").value_or(false),
  };
}

core::Result<std::vector<AdminTask>> query_pending_admin_tasks(const FirestoreDatabase& database,
                                                               std::string_view user_id, std::string_view id_token) {
  const Value body = structured_query("admin_tasks",
                                      {field_filter("assignedTo", "EQUAL", write_firestore_text(user_id)),
                                       field_filter("status", "EQUAL", write_firestore_text("pending"))},
                                      kAdminTaskLimit);
  const Array results = TRY(run_query(database, id_token, body, "Failed to query admin tasks"));
  std::vector<AdminTask> tasks;
  for (const Value& result : results) {
    const Value* document = result.find("document");
    // Firestore can answer with an entry holding only a read time, for instance when nothing
    // matches. Such an entry is skipped and is not an error.
    if (document == nullptr) continue;
    if (auto task = admin_task_from_document(*document)) tasks.push_back(std::move(*task));
  }
  return tasks;
}

core::Result<std::vector<ValidationResult>> query_validation_results(const FirestoreDatabase& database,
                                                                     std::string_view user_id,
                                                                     std::string_view id_token,
                                                                     std::optional<std::string_view> since) {
  Array filters{field_filter("uploadedBy", "EQUAL", write_firestore_text(user_id))};
  // The bound is compared as text, character by character, so it follows time order only when
  // `since` is written in the same format and offset as the stored "validatedAt".
  if (since) filters.push_back(field_filter("validatedAt", "GREATER_THAN_OR_EQUAL", write_firestore_text(*since)));
  const Value body = structured_query("validation_results", std::move(filters), kValidationResultLimit);
  const Array results = TRY(run_query(database, id_token, body, "Failed to query validation results"));
  std::vector<ValidationResult> found;
  for (const Value& result : results) {
    const Value* document = result.find("document");
    if (document == nullptr) continue;
    if (auto read = validation_result_from_document(*document)) found.push_back(std::move(*read));
  }
  return found;
}

std::optional<SyncWindow> sync_window_values(std::string_view last_pull_at) {
  // 0000-01-01T00:00:00Z and 10000-01-01T00:00:00Z: what RFC 3339 can write.
  constexpr std::int64_t kFirstWritable = -62'167'219'200;
  // An exclusive bound: the last second accepted is one less, 23:59:59 on the final day of the
  // year 9999.
  constexpr std::int64_t kPastWritable = 253'402'300'800;
  const auto last = core::parse_rfc3339(last_pull_at);
  if (!last) return std::nullopt;
  // Only whole seconds are subtracted, so the fraction carries over unchanged: a last pull at
  // 10:00:00.5+01:00 is 09:00:00.5 in UTC and gives 08:55:00.5.
  const core::Timestamp bound{last->seconds - kWindowOverlapSecs, last->nanos};
  // Tested after the subtraction, because a time within the first 300 seconds of the year 0000
  // would give a bound too early to write.
  if (bound.seconds < kFirstWritable || bound.seconds >= kPastWritable) return std::nullopt;
  // Both forms come from the same bound. Cutting it to 6 or 3 digits can only move it earlier, so
  // the window widens slightly and never shrinks.
  return SyncWindow{
      .timestamp_form = Object{{"timestampValue", core::format_rfc3339(bound, core::FractionDigits::Micros,
                                                                        core::UtcSuffix::Z)}},
      .text_form = Object{{"stringValue", core::format_rfc3339(bound, core::FractionDigits::Millis,
                                                                core::UtcSuffix::Z)}},
  };
}

}  // namespace solvaro::backend::firebase
