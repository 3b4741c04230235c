// analyze_media_with_ai: one image, sent by the page as base64 or read from
// a stored file of the signed-in tenant, analysed under a profile. Stores
// nothing; a reply the parser cannot use is a result with `success` false.
#pragma once

#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

struct AnalyzeMediaArgs {
  std::optional<std::string> file_id;
  std::string profile;
  std::optional<std::string> image_base64;
  std::optional<std::string> image_mime_type;
};
constexpr auto json_record(const AnalyzeMediaArgs*) {
  using T = AnalyzeMediaArgs;
  return core::json::record<T>("AnalyzeMediaArgs", SOLVARO_ARG(T, file_id), SOLVARO_ARG(T, profile),
                               SOLVARO_ARG(T, image_base64), SOLVARO_ARG(T, image_mime_type));
}

// The page's image wins over `fileId` and has no size; a stored file's size
// comes from its header (0 by 0 when unknown). Fails with "Either file_id or
// image_base64 must be provided", the stored photo's texts ("Only image files
// can be analyzed") or the proxy's.
core::Result<AnalysisResult> analyze_media(MediaLibrary& library, auth::SignInState& sign_in,
                                           const AnalyzeMediaArgs& args);

}  // namespace solvaro::media::ai
