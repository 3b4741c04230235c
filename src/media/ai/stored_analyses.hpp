// The analyses kept for a media file of the signed-in tenant: saved under a
// profile name, listed newest first, deleted one by one; and a description,
// tags and file type copied onto the file's own record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

// One stored analysis as the page reads it; `analysis_data` that no longer
// reads as a result is the empty record, so it hides no other row.
struct StoredAnalysis {
  std::string id;
  std::string media_file_id;
  std::string profile;
  AnalysisResult analysis_data;
  std::string created_at;
  std::string updated_at;
  friend bool operator==(const StoredAnalysis&, const StoredAnalysis&) = default;
};
constexpr auto json_record(const StoredAnalysis*) {
  using core::json::field;
  using T = StoredAnalysis;
  return core::json::record<T>("StoredAnalysis", field("id", &T::id), field("media_file_id", &T::media_file_id),
                               field("profile", &T::profile), field("analysis_data", &T::analysis_data),
                               field("created_at", &T::created_at), field("updated_at", &T::updated_at));
}

struct SaveAnalysisArgs {
  std::string media_file_id;
  std::string profile;
  AnalysisResult analysis;
};
constexpr auto json_record(const SaveAnalysisArgs*) {
  using T = SaveAnalysisArgs;
  return core::json::record<T>("SaveAnalysisArgs", SOLVARO_ARG(T, media_file_id), SOLVARO_ARG(T, profile),
                               SOLVARO_ARG(T, analysis));
}

struct GetAnalysisArgs {
  std::string media_file_id;
  std::optional<std::string> profile;
};
constexpr auto json_record(const GetAnalysisArgs*) {
  using T = GetAnalysisArgs;
  return core::json::record<T>("GetAnalysisArgs", SOLVARO_ARG(T, media_file_id), SOLVARO_ARG(T, profile));
}

struct DeleteAnalysisArgs {
  std::string analysis_id;
};
constexpr auto json_record(const DeleteAnalysisArgs*) {
  return core::json::record<DeleteAnalysisArgs>("DeleteAnalysisArgs", SOLVARO_ARG(DeleteAnalysisArgs, analysis_id));
}

struct ApplyAnalysisArgs {
  std::string file_id;
  std::optional<std::string> file_type;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> tags;
};
constexpr auto json_record(const ApplyAnalysisArgs*) {
  using T = ApplyAnalysisArgs;
  return core::json::record<T>("ApplyAnalysisArgs", SOLVARO_ARG(T, file_id), SOLVARO_ARG(T, file_type),
                               SOLVARO_ARG(T, description), SOLVARO_ARG(T, tags));
}

// A new row with a version 4 id, created and updated now; the new id.
// "Media file not found" for a file that is not the tenant's.
core::Result<std::string> save_media_analysis(MediaLibrary& library, const SaveAnalysisArgs& args);
// Newest first; "Media file not found" for a file that is not the tenant's.
core::Result<std::vector<StoredAnalysis>> get_media_analysis(MediaLibrary& library, const GetAnalysisArgs& args);
// No matching row of the tenant is no error.
core::Result<void> delete_media_analysis(MediaLibrary& library, const DeleteAnalysisArgs& args);
// Given values replace the stored ones; no matching file is no error.
core::Result<void> apply_analysis_to_media(MediaLibrary& library, const ApplyAnalysisArgs& args);

}  // namespace solvaro::media::ai
