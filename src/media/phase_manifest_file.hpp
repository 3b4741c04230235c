// The phase manifest files on disk: the manifest of a job phase that each
// photo verification brings up to date, read back whole, and the one way a
// manifest file is written (whole, through a temporary file, 0600 in 0700
// folders). Changes of one manifest in this process take turns, so
// overlapping verifications of one phase keep every entry.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/manifest_paths.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_library.hpp"
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro::media {

// Records a verification: the entry of `file` (its facts and `result`'s
// verdicts, caption, tags, boxes, capture stamp and reply, stamped now) takes
// the place of the file's earlier entry, or is appended, in the manifest of
// the file's job and phase under `base_folder` (the media folder); the
// totals are counted again and "📋 Updated manifest: …" is said. A file
// without a job or a phase is no error and changes nothing. A manifest that
// does not read is moved aside ("{name}.unreadable-{UTC stamp}", with a "⚠️"
// warning) and a new one is started. Fails with "Invalid tenant id for media
// storage", "Failed to create manifest directory: …" or "Failed to write
// manifest: …"; the caller reports the failure and goes on.
core::Result<void> update_phase_manifest(const MediaLibrary& library, const std::filesystem::path& base_folder,
                                         std::string_view tenant_id, const MediaFile& file,
                                         const AnalysisResult& result);

// The manifest at `path`; none when its metadata cannot be read (no file).
// Fails with "Failed to read manifest: …" (a file that is not UTF-8
// included) or "Failed to parse manifest: …".
core::Result<std::optional<PhaseManifest>> read_phase_manifest(const std::filesystem::path& path);

// Replaces the file at `path` with the manifest's text, its folder already
// made. Fails with "Failed to write manifest: " and the system's text.
core::Result<void> write_phase_manifest(const std::filesystem::path& path, const PhaseManifest& manifest);

}  // namespace solvaro::media
