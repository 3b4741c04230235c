// The older, direct upload of a job photo: the device writes it into the
// company's Firebase Storage bucket with the user's ID token, builds its
// download address from the token Storage returns, and leaves a review item.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/base/time.hpp"
#include "core/base/uuid.hpp"
#include "solvaro/backend/backend_error.hpp"
#include "solvaro/jobs/compliance_photo.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// "morvel_direct_v1_webapp/{uploaded_by}/uploads/photos/{UTC date}/{job}_{phase}_{unix seconds}_{file name}":
// no part is escaped, so a "/" inside one makes further levels.
std::string legacy_object_name(const CompliancePhoto& photo, core::Timestamp now);

// Answers a copy of `photo` with its storage path and download address. The
// whole exchange keeps the client's 30 s time-out whatever the photo's size.
// Fails with "Firebase Storage upload failed: {body}" or "Failed to create
// pending_uploads doc: {body}" (the photo then stays stored).
BackendResult<CompliancePhoto> upload_photo(const FirebaseProvider& provider, std::string_view tenant_id,
                                            const CompliancePhoto& photo, std::span<const std::uint8_t> image,
                                            std::string_view id_token,
                                            const core::IdSource& new_id = core::new_uuid_v4);

}  // namespace solvaro::backend::firebase
