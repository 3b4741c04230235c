/*
 * Takes one image from the arguments or from storage, sends it to the model with the profile's
 * prompt, and turns the answer into a result. Each step wrapped in TRY ends the call with its
 * error, so nothing is parsed unless the proxy answered. Progress lines gather in one stream and
 * are said together at the end.
 */
#include "solvaro/media/ai/media_analysis.hpp"

#include <sstream>

#include "solvaro/media/ai/ai_proxy.hpp"
#include "solvaro/media/ai/analysis_prompt.hpp"
#include "solvaro/media/ai/image_dimensions.hpp"
#include "solvaro/media/ai/model_reply.hpp"
#include "solvaro/media/ai/progress_lines.hpp"
#include "solvaro/media/ai/reply_parsing.hpp"
#include "solvaro/media/ai/stored_photo.hpp"

namespace solvaro::media::ai {

core::Result<AnalysisResult> analyze_media(MediaLibrary& library, auth::SignInState& sign_in,
                                           const AnalyzeMediaArgs& args) {
  InlineImage image;
  std::optional<PixelSize> size;
  // Page data is checked first, so no tenant or folder is looked up for it.
  if (args.image_base64) {
    image = InlineImage{.mime_type = args.image_mime_type.value_or("image/jpeg"), .data = *args.image_base64};
  } else if (!args.file_id) {
    return core::fail("Either file_id or image_base64 must be provided");
  } else {
    const std::string tenant = TRY(auth::current_tenant_id(*library.session));
    const auto folder = TRY(media_dir(library));
    StoredPhoto photo = TRY(read_stored_photo(library, folder, tenant, *args.file_id, "Only image files can be analyzed"));
    // The header must be read before the next line moves the type and bytes out of photo.
    size = stored_image_dimensions(photo.record.mime_type, photo.bytes);
    image = InlineImage{.mime_type = std::move(photo.record.mime_type), .data = std::move(photo.bytes)};
  }
  const ModelRequest request = build_analysis_request(build_analysis_prompt(args.profile), std::move(image));
  const core::json::Value reply = TRY(send_ai_request(sign_in, request));

  std::ostringstream lines;
  // Without a stored file both dimensions are passed as absent, which differs from the 0 by 0 of
  // an unreadable header.
  AnalysisResult result =
      parse_analysis_reply(args.profile, ai_reply_text(reply), size ? std::optional(size->width) : std::nullopt,
                           size ? std::optional(size->height) : std::nullopt, lines);
  result.model_used = ai_model_name(reply);
  lines << "🔍 AI analysis complete: profile=" << args.profile << ", success=" << (result.success ? "true" : "false");
  say_lines(library, lines.str());
  return result;
}

}  // namespace solvaro::media::ai
