// The road of a captured, assessed photo with its sidecar manifest to the
// company's storage: signed addresses from the company's service, both
// checked against the company's bucket, the photo as JPEG and the manifest
// PUT to them, then a review item for the office.
#pragma once

#include <string_view>

#include "solvaro/backend/backend_error.hpp"
#include "solvaro/backend/photo_upload.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// Nothing is sent before the manifest reads, and nothing reaches the bucket
// before both addresses pass. A review item that cannot be written leaves
// the upload a success without `record_id`, with a warning line.
BackendResult<VerifiedUploadOutcome> upload_verified_photo(const FirebaseProvider& provider,
                                                           std::string_view tenant_id,
                                                           const VerifiedPhotoUpload& upload,
                                                           std::string_view id_token);

}  // namespace solvaro::backend::firebase
