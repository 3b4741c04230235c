// The photo intake: one signed, bearer-authorised POST carrying the photo in
// Base64 and its upload manifest, answered with where the service stored it.
// No retry and no waiting: a busy service is an ordinary failure here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "solvaro/backend/cloudflare/signed_post.hpp"
#include "solvaro/backend/photo_upload.hpp"

namespace solvaro::backend::cloudflare {

// {"image_base64":…,"manifest":…,"source_site":…} written compactly, the
// manifest's keys in byte order at every depth; the Base64 text is written
// straight into the body.
std::string intake_body(std::span<const std::uint8_t> image, const core::json::Value& manifest,
                        std::string_view tenant_id);

BackendResult<VerifiedUploadOutcome> upload_verified_photo(const Service& service, std::string_view tenant_id,
                                                           const VerifiedPhotoUpload& upload,
                                                           std::string_view access_token);

}  // namespace solvaro::backend::cloudflare
