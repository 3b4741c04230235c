/*
 * Uploads one photo with its manifest and turns the answer into a storage location and record id.
 * The key, the manifest and the token are checked first, so a bad input fails before the image is
 * encoded or anything is sent. The body is then built once, signed and posted, and the reply has
 * to pass its own checks before it counts as stored.
 */
#include "solvaro/backend/cloudflare/photo_intake.hpp"

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace solvaro::backend::cloudflare {
namespace {

// Joined to the reply's storage_path with nothing in between, so the closing slash matters:
// "a/b.jpg" becomes this prefix followed by "a/b.jpg".
constexpr std::string_view kBucket = "r2://halvern-admin-media/";

}  // namespace

std::string intake_body(std::span<const std::uint8_t> image, const core::json::Value& manifest,
                        std::string_view tenant_id) {
  const std::string manifest_text = core::json::to_text(manifest);
  std::string body;
  // The 64 covers the fixed text: 46 bytes of keys and punctuation plus the tenant id's two quotes
  // make 48, leaving 16 for escapes. A longer result still works but reallocates a body that holds
  // the whole image.
  body.reserve(core::base64_length(image.size(), core::kBase64Standard) + manifest_text.size() + tenant_id.size() +
               64);
  body += R"({"image_base64":")";
  // The Base64 alphabet has no quote or backslash, so the text goes between literal quotes
  // unescaped. The tenant id can hold either and goes through append_string.
  core::base64_append(body, image, core::kBase64Standard);
  body += R"(","manifest":)";
  body += manifest_text;
  body += R"(,"source_site":)";
  core::json::append_string(body, tenant_id);
  body += '}';
  return body;
}

BackendResult<VerifiedUploadOutcome> upload_verified_photo(const Service& service, std::string_view tenant_id,
                                                           const VerifiedPhotoUpload& upload,
                                                           std::string_view access_token) {
  const std::string_view key = TRY(intake_key(service.config));
  if (!upload.manifest_json) {
    return backend_failure(
        fmt::format("CloudflareProvider::upload_verified_photo: photo {} has no manifest_json", upload.filename));
  }
  auto manifest = core::json::parse_payload(*upload.manifest_json);
  if (!manifest) return backend_failure(fmt::format("manifest JSON parse: {}", manifest.error().message));
  auto bearer = TRY(bearer_header(access_token));

  // The signature covers these exact bytes, so the body must be final before signed_headers runs
  // and be sent unchanged.
  const std::string body = intake_body(upload.image, *manifest, tenant_id);
  core::net::Headers headers = signed_headers(key, body);
  headers.insert(headers.begin(), std::move(bearer));
  const std::string text = TRY(exchange(service,
                                        {.method = "POST",
                                         .url = service_url(service.config.api_base_url, "/api/solvaro/photo-intake"),
                                         .headers = std::move(headers),
                                         .body = body},
                                        "Cloudflare photo-intake failed:"));
  auto reply = TRY(decode_reply<PhotoIntakeResponse>(text));
  if (!reply.ok) {
    return backend_failure(fmt::format("Cloudflare photo-intake: ok=false, error={}", reply.error.value_or("")));
  }
  if (!reply.storage_path) return backend_failure("Cloudflare photo-intake: missing storage_path");
  if (!reply.photo_id) return backend_failure("Cloudflare photo-intake: missing photo_id");
  return VerifiedUploadOutcome{.storage_path = fmt::format("{}{}", kBucket, *reply.storage_path),
                               .download_url = std::nullopt,
                               .record_id = std::move(reply.photo_id)};
}

}  // namespace solvaro::backend::cloudflare
