// Stored AI analyses of media files. The table has no tenant column: the
// callers check the media file's tenant first, and deletes go through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/database/database.hpp"
#include "solvaro/media/media_analysis_row.hpp"

namespace solvaro {

// Stores the analysis, replacing a row with the same id as a whole. A
// media_file_id naming no media file fails with SQLite's foreign-key error.
core::Result<void> save_media_analysis_row(Database& db, const MediaAnalysisRow& analysis);

// The file's analyses (of one profile when given), newest first; of one
// instant, the later saved first.
core::Result<std::vector<MediaAnalysisRow>> list_media_analysis(Database& db, std::string_view media_file_id,
                                                                const std::optional<std::string>& profile);

// Deletes one analysis of a media file of the tenant; an analysis of
// another tenant's file, or an unknown id, is left alone.
core::Result<void> delete_media_analysis_row(Database& db, std::string_view tenant_id,
                                             std::string_view analysis_id);

}  // namespace solvaro
