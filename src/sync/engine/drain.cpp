/*
 * Empties one company's sync queue row by row. drain_sync_queue checks who is signed in, takes the
 * rows from prepare and the token and provider from open_session, then lets decide find each row's
 * outcome and apply_sync_outcome write it to the database. The database lock is taken for single
 * steps and given up between them, because the media step behind decide takes it too. A Stopped
 * outcome or a quit ends the loop early, and the report then counts what is left from the
 * database.
 */
#include "solvaro/sync_engine/drain.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/time.hpp"
#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/auth/session_guard.hpp"
#include "solvaro/backend/active_backend.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/sync_engine/media_upload_step.hpp"
#include "solvaro/sync_engine/sync_lines.hpp"

namespace solvaro::sync {
namespace {

// Joins lambdas into one callable, so that std::visit picks the one for the outcome's type. An
// outcome type that no lambda accepts does not compile, so a new kind must be handled below.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

std::string now_text(const SyncEngine& engine) { return core::format_rfc3339(engine.sign_in.clock->now()); }

// Purge and requeue scan, then the rows to push, oldest first.
core::Result<std::vector<SyncQueueItem>> prepare(SyncEngine& engine, const std::string& tenant_id) {
  {
    // The purge runs first, so the requeue scan sees the queue without the purged rows. A failed
    // purge ends the push.
    auto db = TRY(guard_or_poison_error(*engine.db));
    const int purged = TRY(purge_stale_sync_items(*db, tenant_id, kMaxSyncAttempts));
    if (purged > 0) say(engine, fmt::format("🧹 Purged {} stale sync items (5+ failed attempts)", purged));
    auto requeued = requeue_job_media_not_uploaded(
        *db, tenant_id, [](const MediaFile& file) -> core::Result<std::string> { return serialize_media_file(file); });
    // A failed scan is only warned about: the rows already queued can still be pushed.
    if (!requeued) {
      warn(engine, fmt::format("⚠️ Requeue scan failed: {}", requeued.error().message));
    } else if (*requeued > 0) {
      say(engine, fmt::format("🔁 Re-enqueued {} unsynced media file(s)", *requeued));
    }
  }
  // Locked anew, since the first lock ended with its block.
  auto db = TRY(guard_or_poison_error(*engine.db));
  return list_sync_queue(*db, tenant_id);
}

// Token and provider from one session snapshot of the push's company, or
// the text the push is skipped with.
std::expected<DrainSession, std::string_view> open_session(SyncEngine& engine, const std::string& tenant_id) {
  // The session may have changed hands since the drain began, so its company is compared again
  // before its token is used.
  auto fresh = auth::ensure_fresh_session(engine.sign_in);
  if (!fresh || fresh->access_token.empty() || fresh->tenant_id != tenant_id) {
    return std::unexpected(kSessionExpiredText);
  }
  auto provider = current_backend_for(*engine.sign_in.backend, tenant_id);
  if (!provider) return std::unexpected(kNoProviderText);
  return DrainSession{.tenant_id = tenant_id, .access_token = std::move(fresh->access_token),
                      .provider = *std::move(provider)};
}

// Sets no last_sync_at, unlike a drain that ran, so a skipped push does not pass for a sync.
SyncStatus skipped(const SyncEngine& engine, std::int32_t queued, std::string_view why) {
  say(engine, fmt::format("🔄 Sync skipped, queue untouched: {}", why));
  return SyncStatus{.pending_uploads = queued, .last_error = std::string(why)};
}

SyncItemOutcome decide(SyncEngine& engine, DrainSession& session, const SyncQueueItem& row) {
  if (row.table_name == "photo_approvals" || row.table_name == "jobs") {
    say(engine, fmt::format("🗑️ Dropping legacy {} sync item {} — job push was never implemented", row.table_name,
                            row.record_id));
    return outcome::Dropped{};
  }
  if (row.table_name == "media_files") return media_item_outcome(engine, session, row);
  // Failed and not Dropped: the row stays queued with its failure recorded, until the purge takes
  // it.
  return outcome::Failed{fmt::format("Unknown table for sync: {}", row.table_name)};
}

}  // namespace

// In each branch the database statement comes before the count or the error text, and TRY leaves
// at once when it fails. That order is what keeps the counts true to the database.
core::Result<bool> apply_sync_outcome(Database& db, std::string_view tenant_id, std::int64_t row_id,
                                      const SyncItemOutcome& outcome, std::uint32_t& uploaded,
                                      std::vector<std::string>& errors, std::ostream& out) {
  return std::visit(
      Overloaded{
          [&](const outcome::Uploaded&) -> core::Result<bool> {
            TRY(delete_sync_item(db, tenant_id, row_id));
            ++uploaded;
            return true;
          },
          [&](const outcome::Dropped&) -> core::Result<bool> {
            TRY(delete_sync_item(db, tenant_id, row_id));
            return true;
          },
          [&](const outcome::Failed& failed) -> core::Result<bool> {
            TRY(record_sync_failure(db, tenant_id, row_id, failed.message));
            errors.push_back(failed.message);
            return true;
          },
          [&](const outcome::Stopped&) -> core::Result<bool> { return false; },
          [&](const outcome::Refused& refused) -> core::Result<bool> {
            // The photos are marked before the row is deleted, so a failed mark leaves the row
            // queued. Queued rows of other photos marked here are later dropped by the media step
            // without a new error: a refusal that marks ten photos adds one error, not ten.
            const std::int32_t marked = TRY(mark_job_uploads_refused(db, tenant_id, refused.job_id, refused.message));
            TRY(delete_sync_item(db, tenant_id, row_id));
            core::console_line(out, "solvaro::sync", spdlog::level::info,
                               fmt::format("⛔ {} photo(s) on job {} will not upload: {}", marked, refused.job_id,
                                           refused.message));
            errors.push_back(refused.message);
            return true;
          },
      },
      outcome);
}

core::Result<SyncStatus> drain_sync_queue(SyncEngine& engine, const std::string& tenant_id) {
  // Whoever signed in while this push waited for the lock is not pushed for.
  if (auto current = auth::current_tenant_id(*engine.sign_in.session); !current || *current != tenant_id) {
    auto db = TRY(guard_or_poison_error(*engine.db));
    return skipped(engine, TRY(count_sync_queue(*db, tenant_id)), kSessionExpiredText);
  }
  // A snapshot: rows queued while the drain runs are not pushed by it, but they do count in what
  // is left at the end.
  const std::vector<SyncQueueItem> rows = TRY(prepare(engine, tenant_id));
  // An empty queue needs neither session nor provider and counts as a finished sync, even when
  // both are missing.
  if (rows.empty()) return SyncStatus{.last_sync_at = now_text(engine)};

  auto session = open_session(engine, tenant_id);
  if (!session) return skipped(engine, static_cast<std::int32_t>(rows.size()), session.error());

  std::uint32_t uploaded = 0;
  std::vector<std::string> errors;
  // At most one of rate_limited and stopped_for is set, and only by a Stopped outcome. After a
  // quit both stay unset.
  bool rate_limited = false;
  std::optional<std::string> stopped_for;
  const std::stop_token& quit = engine.sign_in.http.quit();
  for (const SyncQueueItem& row : rows) {
    if (quit.stop_requested()) break;
    // Must run before the lock below is taken, since the media step locks the database itself and
    // the upload may take long.
    const SyncItemOutcome outcome = decide(engine, *session, row);
    // A row whose exchange the quit cut off stays queued as it was.
    if (quit.stop_requested() && std::holds_alternative<outcome::Failed>(outcome)) break;
    bool go_on = false;
    {
      auto db = TRY(guard_or_poison_error(*engine.db));
      // A database error here leaves the whole drain with that error, without the report below.
      go_on = TRY(apply_sync_outcome(*db, tenant_id, row.id, outcome, uploaded, errors, *engine.sign_in.out));
    }
    if (!go_on) {
      // Only Stopped answers false, so std::get cannot throw. Without a session message the stop
      // means that the provider is rate limiting.
      stopped_for = std::get<outcome::Stopped>(outcome).session_message;
      rate_limited = !stopped_for;
      if (stopped_for) say(engine, fmt::format("🔄 Sync stopped, rest of the queue untouched: {}", *stopped_for));
      break;
    }
  }

  std::int32_t left = 0;
  {
    auto db = TRY(guard_or_poison_error(*engine.db));
    // Counted afresh because the tallies do not add up to it. Of 5 rows with 3 uploaded, 1 failed
    // and 1 refused, 2 are reported as failed but only 1 remains, as the refused row was deleted.
    left = TRY(count_sync_queue(*db, tenant_id));
  }
  // What stopped the drain goes before a single row's failure; among row failures the latest is
  // shown.
  std::optional<std::string> last_error;
  if (rate_limited) {
    last_error = fmt::format(
        "The upload service is busy. {} item(s) are still on this device and will upload on the next sync.", left);
  } else if (stopped_for) {
    last_error = stopped_for;
  } else if (!errors.empty()) {
    last_error = errors.back();
  }
  // Taken before errors is moved into the status.
  const auto failed = static_cast<std::int32_t>(errors.size());
  say(engine, fmt::format("🔄 Sync complete: {} uploaded, {} failed, {} remaining{}", uploaded, failed, left,
                          rate_limited ? " (rate limited)" : ""));
  return SyncStatus{.last_sync_at = now_text(engine),
                    .pending_uploads = left,
                    .last_error = std::move(last_error),
                    .uploaded = static_cast<std::int32_t>(uploaded),
                    .failed = failed,
                    .sync_errors = std::move(errors)};
}

}  // namespace solvaro::sync
