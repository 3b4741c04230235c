// The review item both photo upload paths leave in "pending_uploads", so the
// office sees each stored photo with what the device made of it. One writer
// of its fields; number texts instead of Firestore numbers throughout.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "solvaro/backend/backend_error.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/firebase/firestore_value.hpp"
#include "solvaro/backend/photo_upload.hpp"
#include "solvaro/jobs/compliance_photo.hpp"

namespace solvaro::backend::firebase {

// The fewest digits that read back to the same value, positional, no
// fraction for whole numbers: 0.85 → "0.85", 1.0 → "1", 1e-7 → "0.0000001".
std::string number_text(double value);

// "before", "during" or "after": the office's words for the phases.
std::string_view review_phase_word(PhotoPhase phase);

struct ReviewItem {
  std::string job_id;
  PhotoPhase phase = PhotoPhase::pre_install;
  std::string uploaded_by;
  std::string uploaded_at;
  std::string storage_path;
  std::string download_url;
  std::string filename;
  std::string tenant_id;
  bool requires_review = true;
  std::optional<FirestoreMapValue> pre_validation;  // "preValidation" (verified path)
  std::optional<FirestoreMapValue> pre_analysis;    // "preAnalysis" (direct path)
  std::optional<FirestoreMapValue> geolocation;
};

FirestoreFields review_item_fields(const ReviewItem& item);

// Below 0.85, not a number, or any issue at all: the office looks.
bool requires_review(const PhotoPreValidation& assessment);
bool requires_review(const std::optional<PhotoAnalysis>& analysis);

FirestoreMapValue pre_validation_map(const PhotoPreValidation& assessment);
FirestoreMapValue pre_analysis_map(const PhotoAnalysis& analysis);
FirestoreMapValue geolocation_map(const PhotoLocation& location);

// A version-4-form id fixed by `key` (the stored object's path), so that a
// repeated send of one photo names the same review item.
std::string review_item_id(std::string_view key);

// POSTs the item under that id. An existing item of that id counts as
// written. Fails with the client's error, or with "Failed to create
// pending_uploads doc: {body}" for any other refusal.
BackendResult<void> write_review_item(const FirestoreDatabase& database, std::string_view document_id,
                                      const ReviewItem& item, std::string_view id_token);

}  // namespace solvaro::backend::firebase
