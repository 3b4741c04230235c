/*
 * Carries the company's cloud changes into the local database in stages: read the stored pull
 * time, ask the provider, write its answer. The database is locked separately for the first and
 * last stage, so local work can go on during the network call. The session read at the start names
 * the tenant throughout.
 */
#include "solvaro/sync_engine/pull.hpp"

#include <fmt/format.h>

#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/backend/active_backend.hpp"
#include "solvaro/database/admin_task_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/sync_engine/sync_engine_command_table.hpp"

namespace solvaro::sync {

// The match is case-sensitive: "uncertain" gives "needs_review", but "Uncertain" falls through to
// "pending".
std::string_view quality_status_for(std::string_view validation_status) {
  if (validation_status == "approved") return "approved";
  if (validation_status == "rejected") return "rejected";
  if (validation_status == "uncertain") return "needs_review";
  return "pending";
}

core::Result<PullResult> apply_pull_bundle(Database& db, std::string_view tenant_id,
                                           const backend::SyncResult& bundle) {
  PullResult counts;
  // A failed row is dropped on purpose: one bad record must not stop the rest.
  for (const auto& job : bundle.job_updates) {
    if (update_job_status_from_cloud(db, tenant_id, job.id, job.status)) ++counts.jobs_updated;
  }
  const TextListJson issues{text_list_to_json, text_list_from_json};
  for (const auto& validation : bundle.validation_results) {
    // The verdict is stored first; if that fails, the photo keeps its old quality status. The
    // count follows stored verdicts, so two stored for one photo add 2, and a failed status update
    // still counts.
    if (!insert_validation_result(db, tenant_id, validation, issues)) continue;
    (void)set_media_quality_status(db, tenant_id, validation.photo_id,
                                   quality_status_for(validation.validation_status));
    ++counts.photos_updated;
  }
  for (const auto& task : bundle.admin_tasks) {
    if (insert_admin_task(db, tenant_id, task)) ++counts.tasks_received;
  }
  // Stored last, so a pull that stops earlier leaves the old time and the next one asks from the
  // same point. The time is the provider's, which keeps the device's clock out of it.
  TRY(set_last_pull_at(db, tenant_id, bundle.synced_at));
  return counts;
}

core::Result<PullResult> sync_from_cloud(auth::SignInState& sign_in, core::Guarded<Database>& db) {
  const auth::FreshSession session = TRY(auth::ensure_fresh_session(sign_in));
  std::optional<std::string> last_pull_at;
  {
    auto held = TRY(db.lock());
    last_pull_at = TRY(get_last_pull_at(*held, session.tenant_id));
  }
  const auto provider = TRY(current_backend_for(*sign_in.backend, session.tenant_id));
  const auto bundle = TRY(provider->sync({.tenant_id = session.tenant_id,
                                          .user_id = session.user_id,
                                          .last_pull_at = last_pull_at,
                                          .id_token = session.access_token}));
  PullResult counts;
  {
    // A second lock, since the first ended with its block; other writers may have changed rows in
    // between.
    auto held = TRY(db.lock());
    counts = TRY(apply_pull_bundle(*held, session.tenant_id, bundle));
  }
  auth::say(*sign_in.out, fmt::format("📥 Pull sync: {} jobs, {} photos, {} tasks", counts.jobs_updated,
                                      counts.photos_updated, counts.tasks_received));
  return counts;
}

SYNC_PULL_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::sync
