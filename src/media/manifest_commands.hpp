// The commands over the signed-in tenant's phase manifests: which manifest
// files a job has, the manifest of one job phase read back, and a new
// time-stamped manifest of a phase generated from the stored analyses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro::media {

struct JobManifestsArgs {
  std::string job_id;
};
constexpr auto json_record(const JobManifestsArgs*) {
  return core::json::record<JobManifestsArgs>("JobManifestsArgs", SOLVARO_ARG(JobManifestsArgs, job_id));
}

struct PhaseManifestArgs {
  std::string job_id;
  std::string phase;
};
constexpr auto json_record(const PhaseManifestArgs*) {
  return core::json::record<PhaseManifestArgs>("PhaseManifestArgs", SOLVARO_ARG(PhaseManifestArgs, job_id),
                                               SOLVARO_ARG(PhaseManifestArgs, phase));
}

// What a generation answers, as compact JSON text, members in key order.
struct GeneratedManifestReply {
  std::string filename;
  std::string path;
  std::uint64_t photos_passing_quality = 0;
  std::uint64_t photos_relevant = 0;
  bool success = true;
  std::uint64_t total_photos = 0;
};
constexpr auto json_record(const GeneratedManifestReply*) {
  using core::json::field;
  using F = GeneratedManifestReply;
  return core::json::record<F>("GeneratedManifestReply", field("filename", &F::filename),
                               field("path", &F::path),
                               field("photos_passing_quality", &F::photos_passing_quality),
                               field("photos_relevant", &F::photos_relevant), field("success", &F::success),
                               field("total_photos", &F::total_photos));
}

// The middle of each "{job}_….json" name in the tenant's manifest folder
// (the job id cleaned as manifest paths are), in folder order: the phase of a
// kept manifest, phase "__" stamp of a generated one. No folder, or one that
// cannot be listed, gives none.
core::Result<std::vector<std::string>> list_job_manifests(MediaLibrary& library,
                                                          const JobManifestsArgs& args);

// The manifest the verifications keep for the job phase; none when there is
// no such file. "Failed to read manifest: …", "Failed to parse manifest: …".
core::Result<std::optional<PhaseManifest>> get_phase_manifest(MediaLibrary& library,
                                                              const PhaseManifestArgs& args);

// Writes "{job}_{phase}__{UTC stamp}.json" into the tenant's manifest folder:
// every file of the job filed under exactly that phase, newest first, each
// with what its stored analyses say (the oldest analysis that provides a
// member wins), and the totals. Answers the reply's compact JSON text. Fails
// with "Failed to create manifests directory: …" or "Failed to write
// manifest: …" (no file left behind).
core::Result<std::string> generate_phase_manifest(MediaLibrary& library, const PhaseManifestArgs& args);

}  // namespace solvaro::media
