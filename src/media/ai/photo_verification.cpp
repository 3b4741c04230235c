/*
 * Judges one stored photo with the AI model and records the verdict in the phase manifest. The
 * photo is loaded first, then a prompt and a matching schema are sent, and the reply is read into
 * a result. That result is returned even when the manifest update fails.
 */
#include "solvaro/media/ai/photo_verification.hpp"

#include <sstream>

#include "solvaro/media/ai/ai_proxy.hpp"
#include "solvaro/media/ai/analysis_prompt.hpp"
#include "solvaro/media/ai/progress_lines.hpp"
#include "solvaro/media/ai/stored_photo.hpp"
#include "solvaro/media/ai/verification_reply.hpp"
#include "solvaro/media/phase_manifest_file.hpp"

namespace solvaro::media::ai {

core::Result<AnalysisResult> verify_photo_quality(MediaLibrary& library, auth::SignInState& sign_in,
                                                  const VerifyPhotoArgs& args) {
  const auto folder = TRY(media_dir(library));
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  StoredPhoto photo = TRY(read_stored_photo(library, folder, tenant, args.file_id, "Only image files can be verified"));
  // The type is copied, not moved, because photo.record is needed again for the manifest.
  InlineImage image{.mime_type = photo.record.mime_type, .data = std::move(photo.bytes)};
  // Prompt, schema and reply reader must agree on whether relevance was asked; an empty type still
  // counts as asked.
  const bool relevance_asked = args.installation_type.has_value();
  ModelRequest request =
      build_verification_request(build_verification_prompt(args.installation_type, args.phase),
                                 build_verification_schema(relevance_asked), std::move(image));
  const core::json::Value reply = TRY(send_ai_request(sign_in, request));

  std::ostringstream lines;
  AnalysisResult result = read_verification_reply(reply, is_pre_install(args.phase), relevance_asked, lines);
  say_lines(library, lines.str());
  if (auto updated = update_phase_manifest(library, folder, tenant, photo.record, result); !updated) {
    library.say("⚠️ Failed to update manifest: " + updated.error().message);
  }
  return result;
}

}  // namespace solvaro::media::ai
