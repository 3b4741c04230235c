/*
 * Gathers what a user's device needs to catch up, as a sequence of Firestore queries: job
 * documents, then validation results, then pending admin tasks. The job documents are reduced to
 * updates by cloud_job_updates. Each step is wrapped in TRY, so a failure leaves at once and the
 * partly filled result is dropped.
 */
#include "solvaro/backend/firebase/pull_sync.hpp"

#include <fmt/format.h>

#include "solvaro/backend/firebase/cloud_job_update.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/job_queries.hpp"

namespace solvaro::backend::firebase {
namespace {

constexpr std::uint64_t kJobPageSize = 100;

// Every job document of the window's queries, in the order they arrive.
core::Result<std::vector<core::json::Value>> window_documents(const FirebaseProvider& provider,
                                                              const FirestoreDatabase& database,
                                                              std::string_view user_id,
                                                              std::optional<std::string_view> last_pull_at,
                                                              std::string_view id_token) {
  // Empty in two cases: there was no earlier pull, or its time could not be read. Both fetch
  // without a time bound, but only the second is worth a warning.
  const auto window = last_pull_at ? sync_window_values(*last_pull_at) : std::nullopt;
  if (!window) {
    if (last_pull_at) {
      provider.warn(fmt::format(
          "⚠️ Last pull time {:?} is not an RFC 3339 time; pulling every assigned job", *last_pull_at));
    }
    return query_assigned_job_documents(database, user_id, id_token, std::nullopt, kJobPageSize);
  }
  // The timestamp query goes first and its documents stay in front, because the reduction keeps
  // the first of two documents for the same job.
  auto documents =
      TRY(query_assigned_job_documents(database, user_id, id_token, window->timestamp_form, kJobPageSize));
  auto as_text =
      TRY(query_assigned_job_documents(database, user_id, id_token, window->text_form, kJobPageSize));
  documents.insert(documents.end(), std::make_move_iterator(as_text.begin()),
                   std::make_move_iterator(as_text.end()));
  return documents;
}

}  // namespace

BackendResult<SyncResult> pull_sync(const FirebaseProvider& provider, std::string_view user_id,
                                    std::optional<std::string_view> last_pull_at, std::string_view id_token) {
  SyncResult result;
  // Taken before the queries so that the time never lies after data they may have missed. If a
  // pull runs from 12:00:00 to 12:00:10, it reports 12:00:00; handed back as the last pull time,
  // that opens the next job window at 11:55:00.
  result.synced_at = core::format_rfc3339(provider.clock().now());
  const FirestoreDatabase database = provider.database();
  {
    const auto documents = TRY(window_documents(provider, database, user_id, last_pull_at, id_token));
    result.job_updates = cloud_job_updates(documents);
  }  // the documents go once they are reduced
  result.validation_results = TRY(query_validation_results(database, user_id, id_token, last_pull_at));
  result.admin_tasks = TRY(query_pending_admin_tasks(database, user_id, id_token));
  provider.say(fmt::format("📥 Pull sync complete: {} jobs, {} validations, {} tasks",
                           result.job_updates.size(), result.validation_results.size(),
                           result.admin_tasks.size()));
  return result;
}

}  // namespace solvaro::backend::firebase
