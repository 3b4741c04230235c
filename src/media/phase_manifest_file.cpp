/*
 * Changes a phase manifest by reading it whole, editing it in memory and replacing the file.
 * update_phase_manifest holds the lock of the manifest's path over that whole round: it loads or
 * starts the manifest, puts in one photo's entry, counts the totals again and writes.
 * read_phase_manifest and write_phase_manifest take no lock themselves. Reading tells "no file"
 * (an empty success) from "does not read" (a failure), and only the second makes an update move
 * the old file aside.
 */
#include "solvaro/media/phase_manifest_file.hpp"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/base/path_locks.hpp"
#include "core/base/private_folder.hpp"
#include "core/base/read_file.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/media/manifest_entry.hpp"
#include "solvaro/media/media_naming.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;
namespace {

// Far above any real manifest (a thousand photos with their replies take a
// few megabytes); a stray huge file cannot exhaust memory.
constexpr std::size_t kManifestByteCap = std::size_t{64} << 20;

// System file calls take a path as a C string that ends at the first NUL, so a name with one
// inside would reach a different, shorter name.
bool holds_nul(const fs::path& path) {
  return path.native().find('\0') != std::string::npos;
}

// Moves an unreadable manifest to "{name}.unreadable-{stamp}", numbered
// when that name is taken, and answers where it went.
core::Result<fs::path> keep_aside(const fs::path& path, core::Timestamp now) {
  const std::string first = path.string() + ".unreadable-" + export_timestamp(now);
  std::error_code error;
  // Tries the plain name first, then "-2", "-3" and so on, because a rename can replace an
  // existing file. symlink_status does not follow links, so a dangling link counts as taken too. A
  // status that cannot be read does not count as taken; the loop then goes on to the rename, whose
  // error ends it.
  for (int n = 1;; ++n) {
    const fs::path aside = n == 1 ? first : fmt::format("{}-{}", first, n);
    if (fs::exists(fs::symlink_status(aside, error))) continue;
    fs::rename(path, aside, error);
    if (error) return core::fail(error.message());
    return aside;
  }
}

// The manifest to change: the one at `path`, or a new one when there is none
// or it does not read (then kept aside first, with a warning).
core::Result<PhaseManifest> manifest_to_change(const MediaLibrary& library, const fs::path& path,
                                               std::string_view tenant_id, const MediaFile& file) {
  auto loaded = read_phase_manifest(path);
  // The outer test is for a failed read, the inner one for a missing file. Past this line `loaded`
  // is either a failure or an empty success.
  if (loaded && *loaded) return std::move(**loaded);
  const core::Timestamp now = library.clock->now();
  if (!loaded) {
    // If the move fails the update stops here, since going on would replace the only copy of the
    // unreadable manifest.
    auto aside = keep_aside(path, now);
    if (!aside) {
      return core::fail(
          fmt::format("Failed to write manifest: the unreadable manifest could not be kept aside: {}",
                      aside.error().message));
    }
    library.warn(fmt::format("⚠️ Unreadable manifest kept as {} ({}); starting a new one", aside->string(),
                             loaded.error().message));
  }
  const std::string stamp = core::format_rfc3339(now);
  // Needs a file with both a job and a phase, which update_phase_manifest checks first.
  // generated_at keeps this time for good; later updates change only updated_at.
  return PhaseManifest{.job_id = *file.job_id,
                       .phase = *file.phase,
                       .generated_at = stamp,
                       .updated_at = stamp,
                       .tenant_id = std::string(tenant_id)};
}

// One table for the whole process, made on first use, which C++ guarantees to happen once even
// with several threads.
core::PathLocks& manifest_turns() {
  static core::PathLocks turns;
  return turns;
}

}  // namespace

core::Result<std::optional<PhaseManifest>> read_phase_manifest(const fs::path& path) {
  if (holds_nul(path)) return std::nullopt;  // no file can have this name
  std::error_code error;
  if (const auto metadata = fs::status(path, error); error || !fs::exists(metadata)) return std::nullopt;
  auto bytes = core::read_file(path, kManifestByteCap);
  if (!bytes) return core::fail("Failed to read manifest: " + bytes.error().message);
  if (!*bytes) return std::nullopt;  // gone since its metadata was read
  // Checked before parsing, so that bad encoding is reported as a read failure and not as a parse
  // failure.
  if (!core::is_valid_utf8(**bytes)) return core::fail("Failed to read manifest: stream did not contain valid UTF-8");
  auto manifest = phase_manifest_from_json(**bytes);
  if (!manifest) return core::fail("Failed to parse manifest: " + manifest.error().message);
  return std::move(*manifest);
}

core::Result<void> write_phase_manifest(const fs::path& path, const PhaseManifest& manifest) {
  if (holds_nul(path)) return core::fail("Failed to write manifest: the file name holds a NUL character");
  auto written = core::write_file_atomically(path, serialize_phase_manifest(manifest),
                                             fs::perms::owner_read | fs::perms::owner_write,
                                             core::FailureWording::cause_only);
  if (!written) return core::fail("Failed to write manifest: " + written.error().message);
  return {};
}

core::Result<void> update_phase_manifest(const MediaLibrary& library, const fs::path& base_folder,
                                         std::string_view tenant_id, const MediaFile& file,
                                         const AnalysisResult& result) {
  // The dereferences of job_id and phase below and in manifest_to_change rely on this check.
  if (!file.job_id || !file.phase) return {};
  const fs::path path = TRY(phase_manifest_path(base_folder, tenant_id, *file.job_id, *file.phase));
  // Has to be taken before the load and held until the write is done. Otherwise two verifications
  // could both load 3 photos and each write 4, and the later write would drop the other's entry.
  std::lock_guard turn(manifest_turns().of(path));
  PhaseManifest manifest = TRY(manifest_to_change(library, path, tenant_id, file));

  // Built afresh from the file and the result; nothing of an earlier entry is merged in.
  ManifestPhotoEntry entry = manifest_entry_for(file);
  apply_analysis(entry, result, OverlayRule::any);
  entry.analyzed_at = core::format_rfc3339(library.clock->now());
  entry.raw_gemini_response = result.raw_response;
  // Matched by id, so verifying a photo again keeps its position and the list's length: 4 photos
  // stay 4, and only an unknown id makes them 5.
  auto same_file = std::ranges::find(manifest.photos, file.id, &ManifestPhotoEntry::file_id);
  if (same_file != manifest.photos.end()) {
    *same_file = std::move(entry);
  } else {
    manifest.photos.push_back(std::move(entry));
  }
  // Must follow the change to the list, because the totals are stored numbers that reading does
  // not check against the photos.
  count_totals(manifest);
  manifest.updated_at = core::format_rfc3339(library.clock->now());

  if (auto made = core::create_private_folder(path.parent_path()); !made) {
    return core::fail("Failed to create manifest directory: " + made.error().message);
  }
  TRY(write_phase_manifest(path, manifest));
  library.say(fmt::format("📋 Updated manifest: {} (photos: {}, quality_ok: {}, relevant: {})", path.string(),
                          manifest.total_photos, manifest.photos_passing_quality, manifest.photos_relevant));
  return {};
}

}  // namespace solvaro::media
