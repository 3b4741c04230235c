/*
 * Serves manifests of a job's photos: lists a job's manifest files, reads the manifest of one
 * phase, and builds a new one from the database. Each command takes the tenant from the session,
 * not from its arguments, and uses it to find the place under the media folder. Generation turns
 * the phase's media files into entries, overlays their stored analyses, counts totals and writes a
 * timestamped file.
 */
#include "solvaro/media/manifest_commands.hpp"

#include <system_error>

#include <fmt/format.h>

#include "core/base/private_folder.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/media/manifest_entry.hpp"
#include "solvaro/media/manifest_paths.hpp"
#include "solvaro/media/media_naming.hpp"
#include "solvaro/media/phase_manifest_file.hpp"
#include "solvaro/media/media_command_table.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;
namespace {

core::Result<fs::path> media_dir(MediaLibrary& library) {
  return TRY(library.host->data_folder()) / "media";
}

// The file's entry with its stored analyses applied newest first, so the
// oldest one that provides a member has the last word; a listing that fails
// leaves the entry without analyses.
ManifestPhotoEntry generated_entry(Database& db, const MediaFile& file) {
  ManifestPhotoEntry entry = manifest_entry_for(file);
  auto analyses = list_media_analysis(db, file.id, std::nullopt);
  if (!analyses) return entry;
  for (const MediaAnalysisRow& row : *analyses) {
    apply_analysis(entry, stored_analysis_result(row.analysis_data), OverlayRule::stamped_only);
  }
  return entry;
}

}  // namespace

core::Result<std::vector<std::string>> list_job_manifests(MediaLibrary& library,
                                                          const JobManifestsArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  const fs::path folder = TRY(manifest_folder(TRY(media_dir(library)), tenant));
  // The underscore ends the job part of the name, so job 4 does not pick up files of job 42.
  const std::string prefix = sanitize_path_component(args.job_id) + "_";
  constexpr std::string_view kEnding = ".json";
  std::vector<std::string> entries;
  // With an error code, a missing or unreadable folder does not throw. The loop ends and the names
  // found so far, perhaps none, are returned as a success, in the order the directory gives them.
  std::error_code error;
  for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().native();
    if (!core::is_valid_utf8(name) || name.size() <= kEnding.size() || !name.starts_with(prefix) ||
        !name.ends_with(kEnding)) {
      continue;
    }
    // For job42, job42_intake.json gives intake. The prefix ends in an underscore and the ending
    // has none, so they cannot overlap and the subtraction cannot wrap. A name with nothing
    // between them is skipped.
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - kEnding.size());
    if (!middle.empty()) entries.push_back(std::move(middle));
  }
  return entries;
}

core::Result<std::optional<PhaseManifest>> get_phase_manifest(MediaLibrary& library,
                                                              const PhaseManifestArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  return read_phase_manifest(
      TRY(phase_manifest_path(TRY(media_dir(library)), tenant, args.job_id, args.phase)));
}

core::Result<std::string> generate_phase_manifest(MediaLibrary& library, const PhaseManifestArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  // Held until the function returns, so the file list and the analyses of each file are read under
  // one lock.
  auto db = TRY(library.db->lock());
  const fs::path folder = TRY(manifest_folder(TRY(media_dir(library)), tenant));

  PhaseManifest manifest{.job_id = args.job_id, .phase = args.phase, .tenant_id = tenant};
  for (const MediaFile& file : TRY(list_phase_media_files(*db, tenant, args.job_id, args.phase))) {
    manifest.photos.push_back(generated_entry(*db, file));
  }
  // Has to wait for the last photo, since the log line and the reply take their counts from the
  // manifest.
  count_totals(manifest);
  manifest.generated_at = core::format_rfc3339(library.clock->now());
  // Copied rather than read from the clock again, so both times of a new manifest are equal. The
  // file name below uses a later reading.
  manifest.updated_at = manifest.generated_at;

  if (auto made = core::create_private_folder(folder); !made) {
    return core::fail("Failed to create manifests directory: " + made.error().message);
  }
  const std::string name =
      timestamped_manifest_file_name(args.job_id, args.phase, export_timestamp(library.clock->now()));
  const fs::path path = folder / name;
  TRY(write_phase_manifest(path, manifest));
  library.say(
      fmt::format("📋 Generated phase manifest: {} ({} photos)", path.string(), manifest.total_photos));
  return core::json::to_text(GeneratedManifestReply{.filename = name,
                                                    .path = path.string(),
                                                    .photos_passing_quality = manifest.photos_passing_quality,
                                                    .photos_relevant = manifest.photos_relevant,
                                                    .total_photos = manifest.total_photos});
}

MEDIA_MANIFEST_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media
