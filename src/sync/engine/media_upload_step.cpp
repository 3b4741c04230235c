/*
 * Turns one queued media row into the outcome that the drain applies. media_item_outcome parses
 * the queued copy, rereads the record, and drops or fails a row that cannot go up. Only then does
 * it gather image, manifest and pre-validation, renew the token and send. upload_outcome
 * translates the provider's answer and marks the photo uploaded on success. Each database step
 * takes the lock for itself and releases it afterwards, so callers must not hold it, and it is
 * free during the upload.
 */
#include "solvaro/sync_engine/media_upload_step.hpp"

#include <utility>

#include <fmt/format.h>

#include "core/base/read_file.hpp"
#include "core/base/time.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/upload_manifest_file.hpp"
#include "solvaro/media/upload_support.hpp"
#include "solvaro/sync_engine/sync_lines.hpp"

namespace solvaro::sync {
namespace {

// A manifest is a few kilobytes; anything far larger is not one.
constexpr std::size_t kManifestCap = 4u << 20;

using outcome::Dropped;
using outcome::Failed;

// An empty title counts as none, so the messages fall back to the file's original name.
std::string label_of(const MediaFile& record) {
  if (record.title && !record.title->empty()) return *record.title;
  return record.original_filename;
}

std::string now_text(const SyncEngine& engine) { return core::format_rfc3339(engine.sign_in.clock->now()); }

// The record as the database holds it now, the queued copy when the database
// cannot say, or none when the photo is gone from the device.
core::Result<std::optional<MediaFile>> current_record(SyncEngine& engine, std::string_view tenant_id,
                                                      MediaFile queued) {
  // The lambda keeps a TRY failure as a value that can be examined below, instead of leaving
  // current_record with it.
  core::Result<std::optional<MediaFile>> reread = [&]() -> core::Result<std::optional<MediaFile>> {
    auto db = TRY(guard_or_poison_error(*engine.db));
    return load_media_file_row(*db, tenant_id, queued.id);
  }();
  if (reread) return *std::move(reread);
  // Recognised by its text, so the lock's error must carry exactly kPoisonedLock. Such a lock
  // fails the row, while other read errors fall through to the queued copy.
  if (reread.error().message == core::kPoisonedLock) return std::unexpected(reread.error());
  warn(engine, fmt::format("⚠️ Could not reread media {}: {} — using the queued copy", queued.id,
                           reread.error().message));
  return std::optional<MediaFile>(std::move(queued));
}

// A lock or query that fails answers false: the upload is then tried, and the provider can still
// refuse it.
bool refused(SyncEngine& engine, std::string_view tenant_id, std::string_view media_id) {
  auto db = guard_or_poison_error(*engine.db);
  if (!db) return false;
  auto refusal = get_upload_refused(**db, tenant_id, media_id);
  return refusal && refusal->has_value();
}

// The manifest text to send, or the row's failure.
core::Result<std::optional<std::string>> upload_manifest(SyncEngine& engine, const DrainSession& session,
                                                         const MediaFile& record, std::string_view label) {
  const std::filesystem::path root = engine.media_root();
  auto written = media::write_upload_manifest(root, record, now_text(engine));
  if (written) {
    auto& [path, text] = *written;
    // The path is stored only when it changed. Failing to store it is no reason to fail the row,
    // as the text to send is already in hand.
    if (record.manifest_path != path) {
      core::Result<void> recorded = [&]() -> core::Result<void> {
        return record_manifest_path(TRY(guard_or_poison_error(*engine.db)), session.tenant_id, record.id, path);
      }();
      if (!recorded) {
        warn(engine, fmt::format("⚠️ Manifest path for {} not recorded: {}", record.id, recorded.error().message));
      }
    }
    return std::optional<std::string>(std::move(text));
  }
  // Only a provider that insists on a manifest fails the row here. For others the last stored
  // manifest is sent, or none if that cannot be read either.
  if (session.provider->requires_upload_manifest()) {
    return core::fail(fmt::format("{}: the upload manifest could not be written ({})", label, written.error().message));
  }
  warn(engine, fmt::format("⚠️ Manifest for {} not refreshed: {}", record.id, written.error().message));
  return read_stored_manifest(record.manifest_path, root);
}

core::Result<backend::PhotoPreValidation> pre_validation(SyncEngine& engine, std::string_view media_id) {
  std::vector<MediaAnalysisRow> rows;
  {
    auto db = TRY(guard_or_poison_error(*engine.db));
    // A failed query counts as no analysis, so the photo goes up with the default pre-validation.
    // Only a failed lock fails the row.
    rows = list_media_analysis(*db, media_id, std::string("auto_classify")).value_or(std::vector<MediaAnalysisRow>{});
  }
  if (auto latest = latest_ai_metadata(rows)) return *std::move(latest);
  return backend::default_pre_validation(engine.sign_in.clock->now());
}

// The token to send with, renewed first when near expiry, from a session
// that is still this drain's company.
bool renew_for_upload(SyncEngine& engine, DrainSession& session) {
  // Called for each row just before sending, as earlier uploads may have used up the token's time.
  // The new token is kept in the shared session for this upload.
  auto fresh = auth::ensure_fresh_session(engine.sign_in);
  if (!fresh || fresh->access_token.empty() || fresh->tenant_id != session.tenant_id) return false;
  session.access_token = std::move(fresh->access_token);
  return true;
}

SyncItemOutcome upload_outcome(SyncEngine& engine, std::string_view tenant_id, const MediaFile& record,
                               std::string_view label, const backend::BackendResult<backend::VerifiedUploadOutcome>& sent) {
  if (sent) {
    // The photo has already gone up at this point. If that cannot be recorded, the row is Failed,
    // which keeps it queued, and the message says that the upload itself worked.
    core::Result<void> marked = [&]() -> core::Result<void> {
      auto db = TRY(guard_or_poison_error(*engine.db));
      auto done = mark_media_uploaded(*db, tenant_id, record.id, sent->download_url);
      if (!done) return core::fail(fmt::format("{}: uploaded, but not recorded on this device ({})", label,
                                               done.error().message));
      return {};
    }();
    if (!marked) return Failed{marked.error().message};
    return outcome::Uploaded{};
  }
  const backend::BackendError& error = sent.error();
  // Stopped without a message is how the drain knows that the service is busy. No failure is
  // recorded, so the row does not use up an attempt.
  if (error.rate_limited() != nullptr) {
    say(engine, fmt::format("⏳ {} — stopping the drain, queue left as it is", error.message));
    return outcome::Stopped{};
  }
  // Carries the job's id, since the drain marks photos by job and not just this one.
  if (const auto* refusal = error.upload_refused()) {
    return outcome::Refused{refusal->job_id, fmt::format("Upload refused: {}", refusal->message)};
  }
  return Failed{fmt::format("{}: {}", label, error.message)};
}

}  // namespace

// Compares the whole word after lower-casing: "Pre-Install" becomes "pre-install" and gives
// pre_install, while "pre install" with a space gives none.
std::optional<PhotoPhase> parse_install_phase(const std::optional<std::string>& phase) {
  if (!phase) return std::nullopt;
  const std::string word = core::lower_case(*phase);
  if (word == "pre" || word == "pre_install" || word == "pre-install") return PhotoPhase::pre_install;
  if (word == "mid" || word == "mid_install" || word == "mid-install") return PhotoPhase::mid_install;
  if (word == "post" || word == "post_install" || word == "post-install") return PhotoPhase::post_install;
  return std::nullopt;
}

// Uses the first row as the latest, so rows must come newest first.
std::optional<backend::PhotoPreValidation> latest_ai_metadata(const std::vector<MediaAnalysisRow>& rows) {
  if (rows.empty()) return std::nullopt;
  return media::ai_metadata_from_analysis(stored_analysis_result(rows.front().analysis_data), rows.front().created_at);
}

// A missing path, one that does not resolve, an unreadable file and text that is not UTF-8 all
// answer none, without an error.
std::optional<std::string> read_stored_manifest(const std::optional<std::string>& manifest_path,
                                                const std::filesystem::path& media_root) {
  if (!manifest_path) return std::nullopt;
  auto path = media::resolve_stored_path(media_root, *manifest_path);
  if (!path) return std::nullopt;
  auto text = core::read_file(*path, kManifestCap);
  if (!text || !*text || !core::is_valid_utf8(**text)) return std::nullopt;
  return **std::move(text);
}

// The database stays locked for as long as the returned object lives, so callers limit it with a
// block or a lambda.
core::Result<core::Guarded<Database>::Lock> guard_or_poison_error(core::Guarded<Database>& db) { return db.lock(); }

// Takes the lock by value, so it is released when the call is over.
core::Result<void> record_manifest_path(core::Guarded<Database>::Lock held, std::string_view tenant_id,
                                        std::string_view media_id, std::string_view path) {
  return set_manifest_path(*held, tenant_id, media_id, path);
}

SyncItemOutcome media_item_outcome(SyncEngine& engine, DrainSession& session, const SyncQueueItem& row) {
  const std::string& tenant_id = session.tenant_id;
  auto queued = media_file_from_json(row.data);
  if (!queued) return Failed{fmt::format("Failed to parse media file data: {}", queued.error().message)};
  // Copied now because queued is moved away next, and the message for a deleted photo still needs
  // the id.
  const std::string media_id = queued->id;

  auto current = current_record(engine, tenant_id, *std::move(queued));
  if (!current) return Failed{current.error().message};
  if (!*current) {
    say(engine, fmt::format("⏭️ Media {} was deleted from the device; dropping its sync item", media_id));
    return Dropped{};
  }
  // Refers into current, which must stay alive until the outcome is made.
  const MediaFile& record = **current;
  const std::string label = label_of(record);
  // Only a queued copy can name another company: its photo never goes up here.
  if (record.tenant_id != tenant_id) return Failed{fmt::format("{}: this photo belongs to another company", label)};

  // Dropped without a message, as the drain reported the refusal when it marked the photo.
  if (refused(engine, tenant_id, record.id)) return Dropped{};
  // Seen thanks to the reread: the queued copy may date from before the upload.
  if (record.uploaded_at) {
    say(engine, fmt::format("⏭️ {} is already uploaded; dropping duplicate sync item", label));
    return Dropped{};
  }
  if (!record.job_id || record.job_id->empty()) {
    say(engine, fmt::format("⏭️ Skipping unassigned media (no job): {}", record.original_filename));
    return Dropped{};
  }
  // Fails instead of dropping, so the user sees what to do. Once a phase is chosen, the next push
  // rereads the record and can send the photo if its row is still queued.
  const auto phase = parse_install_phase(record.phase);
  if (!phase) {
    return Failed{fmt::format(
        "{}: no install phase is set — choose Pre-, Mid- or Post-install on the photo so it can upload", label)};
  }
  // The local steps come before the token renewal, so a photo that cannot be read costs no upload.
  auto image = media::read_photo_file(engine.media_root(), record.file_path, label, *engine.sign_in.err);
  if (!image) return Failed{image.error().message};
  auto manifest = upload_manifest(engine, session, record, label);
  if (!manifest) return Failed{manifest.error().message};
  auto summary = pre_validation(engine, record.id);
  if (!summary) return Failed{summary.error().message};

  // The location is sent only when both coordinates are known. uploaded_at holds the time of
  // capture, or of the record's creation without one, and not the time of sending.
  backend::VerifiedPhotoUpload upload{
      .location = record.lat && record.long_
                      ? std::optional(backend::PhotoLocation{.latitude = *record.lat, .longitude = *record.long_})
                      : std::nullopt,
      .image = *std::move(image),
      .filename = record.cloud_filename.value_or(record.original_filename),
      .job_id = *record.job_id,
      .uploaded_at = record.captured_at.value_or(record.created_at),
      .uploaded_by = record.user_id,
      .pre_validation = *std::move(summary),
      .manifest_json = *std::move(manifest),
      .phase = *phase,
  };
  // Stops the drain instead of failing the row, because the rows after it would need the same
  // session.
  if (!renew_for_upload(engine, session)) return outcome::Stopped{std::string(kSessionExpiredText)};
  const auto sent = session.provider->upload_verified_photo(
      {.tenant_id = tenant_id, .upload = upload, .id_token = session.access_token});
  return upload_outcome(engine, tenant_id, record, label, sent);
}

}  // namespace solvaro::sync
