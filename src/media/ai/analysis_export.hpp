// export_analysis_jsonl: the tenant's stored detections and scene
// descriptions as two JSON-lines files in "exports" under the
// application-data folder, named by the UTC second of the export.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

struct ExportAnalysisArgs {
  std::optional<std::vector<std::string>> file_ids;  // none: the newest 1000 files
  std::optional<std::string> profile_filter;
};
constexpr auto json_record(const ExportAnalysisArgs*) {
  using T = ExportAnalysisArgs;
  return core::json::record<T>("ExportAnalysisArgs", SOLVARO_ARG(T, file_ids), SOLVARO_ARG(T, profile_filter));
}

// The JSON text {"description_count", "description_path", "detection_count",
// "detection_path", "export_dir", "success"}. A file with no lines is not
// written. Fails with "Failed to create export directory: {}", "Failed to
// write detection JSONL: {}", "Failed to write description JSONL: {}" or the
// database's text.
core::Result<std::string> export_analysis_jsonl(MediaLibrary& library, const ExportAnalysisArgs& args);

}  // namespace solvaro::media::ai
