// verify_photo_quality: one stored job photo judged by the AI model for
// quality, relevance to the job's installation type and phase, a plausible
// site, and the capture stamp burned into it. Generous defaults wherever the
// model's answer is incomplete. The verdicts go into the phase manifest of
// the photo's job; no analysis row is stored.
#pragma once

#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

struct VerifyPhotoArgs {
  std::string file_id;
  std::optional<std::string> installation_type;
  std::optional<std::string> phase;
};
constexpr auto json_record(const VerifyPhotoArgs*) {
  using T = VerifyPhotoArgs;
  return core::json::record<T>("VerifyPhotoArgs", SOLVARO_ARG(T, file_id), SOLVARO_ARG(T, installation_type),
                               SOLVARO_ARG(T, phase));
}

// Fails with the stored photo's texts ("Only image files can be verified")
// or the proxy's; a manifest that cannot be updated is only reported.
core::Result<AnalysisResult> verify_photo_quality(MediaLibrary& library, auth::SignInState& sign_in,
                                                  const VerifyPhotoArgs& args);

}  // namespace solvaro::media::ai
