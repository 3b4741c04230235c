// Small operations the synchronisation push and the analysis export take
// from the media library: a photo's AI summary for its verified upload, the
// reading of a stored photo before its upload (the stamp of export names is
// export_timestamp, beside the other names in media_naming.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/backend/photo_upload.hpp"
#include "solvaro/media/analysis_result.hpp"

namespace solvaro::media {

// The summary sent with a verified upload from the photo's newest stored
// analysis (its result and the row's creation time): caption, one object per
// suggested tag at confidence 0.85, no issues, valid.
backend::PhotoPreValidation ai_metadata_from_analysis(const AnalysisResult& analysis, std::string analyzed_at);

// The bytes of a stored photo, by its record's relative path. A missing file
// fails with "{label}: the photo file is missing from this device and cannot
// be uploaded" after "🗑️ Media file missing: {path}" on `err`; any other
// fault (a path outside the media folder included) with "{label}: could not
// read the photo ({cause})" after "⚠️ Media file read error: …".
core::Result<std::vector<std::uint8_t>> read_photo_file(const std::filesystem::path& media_dir,
                                                        std::string_view relative, std::string_view label,
                                                        std::ostream& err);

}  // namespace solvaro::media
