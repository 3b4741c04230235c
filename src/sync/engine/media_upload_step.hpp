// The push of one queued job photo: re-read the record, check it can go,
// read the photo, write its manifest, gather its AI summary, send it through
// the company's provider and record the upload.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "solvaro/backend/backend_provider.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/jobs/compliance_photo.hpp"
#include "solvaro/media/media_analysis_row.hpp"
#include "solvaro/sync/sync_queue_item.hpp"
#include "solvaro/sync_engine/sync_engine.hpp"
#include "solvaro/sync_engine/sync_outcome.hpp"

namespace solvaro::sync {

// What a drain sends with: its company, the token and provider of one
// session snapshot (the token renewed on the way when near expiry).
struct DrainSession {
  std::string tenant_id;
  core::Secret access_token;
  std::shared_ptr<BackendProvider> provider;
};

// The texts a drain stops or skips with.
inline constexpr std::string_view kSessionExpiredText =
    "Your session expired before sync could run. Sign in again and sync will retry.";
inline constexpr std::string_view kNoProviderText =
    "No connection to your company's system — your changes stay on this device and will sync later.";

// "pre", "pre_install", "pre-install" and the same for mid and post, in
// any case; anything else is none.
std::optional<PhotoPhase> parse_install_phase(const std::optional<std::string>& phase);

// The summary of the newest analysis of the list (newest first), or none.
std::optional<backend::PhotoPreValidation> latest_ai_metadata(const std::vector<MediaAnalysisRow>& rows);

// A manifest written earlier, read back when it lies inside the media
// folder and is UTF-8 text; none otherwise.
std::optional<std::string> read_stored_manifest(const std::optional<std::string>& manifest_path,
                                                const std::filesystem::path& media_root);

// The database, or the poison text with nothing held.
core::Result<core::Guarded<Database>::Lock> guard_or_poison_error(core::Guarded<Database>& db);

// Records a manifest's new path under the database lock, then lets it go.
core::Result<void> record_manifest_path(core::Guarded<Database>::Lock held, std::string_view tenant_id,
                                        std::string_view media_id, std::string_view path);

// The outcome of a "media_files" row; prints the row's own lines.
SyncItemOutcome media_item_outcome(SyncEngine& engine, DrainSession& session, const SyncQueueItem& row);

}  // namespace solvaro::sync
