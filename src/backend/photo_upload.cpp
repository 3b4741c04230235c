/*
 * Builds the assessment for a photo without a stored analysis, stamped with the time the caller
 * passes.
 */
#include "solvaro/backend/photo_upload.hpp"

namespace solvaro::backend {

PhotoPreValidation default_pre_validation(core::Timestamp now) {
  PhotoPreValidation out;
  out.analyzed_at = core::format_rfc3339(now);
  out.model_used = "none";
  out.confidence = 0.0;
  // Set by hand, because a new PhotoPreValidation starts as not valid.
  out.is_valid = true;
  return out;
}

}  // namespace solvaro::backend
