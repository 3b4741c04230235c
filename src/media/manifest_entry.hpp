// A photo's entry in a phase manifest, built from its media record and what
// its analyses say, and the totals counted over the entries. Pure.
#pragma once

#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro::media {

// Whether a capture stamp read off the photo is copied whatever it says
// (a verification's own result), or only when the photo carries one.
enum class OverlayRule { any, stamped_only };

// The file's own facts; every analysis-based member null or empty.
ManifestPhotoEntry manifest_entry_for(const MediaFile& file);

// Replaces the members `result` provides: quality (three members), relevance
// (three), caption, tags, detected objects, the nine overlay members (as the
// rule says, an absent value in the stamp giving null); the rest stays.
void apply_analysis(ManifestPhotoEntry& entry, const AnalysisResult& result, OverlayRule overlay);

// Sets the three totals from the entries: all, quality_acceptable true,
// is_relevant true.
void count_totals(PhaseManifest& manifest);

}  // namespace solvaro::media
