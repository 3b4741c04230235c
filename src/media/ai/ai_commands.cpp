#include "solvaro/media/ai/ai_command_table.hpp"

namespace solvaro::media::ai {

core::Result<AnalysisResult> verify_photo_quality(MediaLibrary& library, auth::SignInState& sign_in,
                                                  const VerifyPhotoArgs& args) {
  // The phase manifest writer comes with the manifests; until then no entry is written.
  return verify_photo(library, sign_in, args,
                      [](const auto&, std::string_view, const MediaFile&, const AnalysisResult&) -> core::Result<void> {
                        return {};
                      });
}

MEDIA_AI_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media::ai
