/*
 * Carries one assessed photo through a fixed order of steps: manifest id, signed addresses,
 * address check, JPEG conversion, the photo's PUT, the manifest's PUT, then the review item. Each
 * step up to the second PUT ends the upload when it fails. The review item comes last because it
 * points to the stored photo, and its failure only costs the outcome its record id.
 */
#include "solvaro/backend/firebase/verified_upload.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/json/words.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/photo_conversion.hpp"
#include "solvaro/backend/firebase/put_with_retry.hpp"
#include "solvaro/backend/firebase/review_item.hpp"
#include "solvaro/backend/firebase/signed_address.hpp"
#include "solvaro/backend/firebase/upload_urls.hpp"
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro::backend::firebase {
namespace {

// Only the id is taken from the manifest. A missing manifest gets its own message; unreadable JSON
// and an empty id share one that ends in the cause. Refusing the empty id keeps an object name
// such as "uploads/J7/pre_install/.jpg" from being formed.
core::Result<std::string> manifest_id(const VerifiedPhotoUpload& upload) {
  if (!upload.manifest_json) {
    return core::fail(fmt::format(
        "upload_verified_photo: photo {} has no manifest_json; the consolidated pipeline requires a sidecar "
        "manifest. Regenerate the manifest before retrying.",
        upload.filename));
  }
  auto manifest = manifest_id_only_from_json(*upload.manifest_json);
  std::string cause;
  if (!manifest) {
    cause = fmt::format("manifest JSON parse failed: {}", manifest.error().message);
  } else if (manifest->id.empty()) {
    cause = "manifest.id is empty";
  } else {
    return std::move(manifest->id);
  }
  return core::fail(fmt::format("upload_verified_photo: invalid manifest_json for {}: {}", upload.filename, cause));
}

// Tests the photo's address first, so when both are wrong the message speaks of the photo. The
// message names the address by its label and does not quote it, as it carries a signature.
core::Result<void> check_both(const SignedUploadUrls& urls, std::string_view bucket, std::string_view filename) {
  for (const auto& [label, address] : {std::pair{"photo", &urls.image_url}, std::pair{"manifest", &urls.sidecar_url}}) {
    if (auto checked = check_signed_upload_address(*address, bucket); !checked) {
      return core::fail(fmt::format("{} was not sent: the {} upload address the server gave is not this company's storage ({})",
                                    filename, label, checked.error().message));
    }
  }
  return {};
}

// Whole percent, an exact half to the even neighbour (0.125 → 12).
std::string percent_text(double confidence) {
  const double percent = std::nearbyint(confidence * 100);  // the default rounding mode: to nearest, ties to even
  // A tiny negative value rounds to minus zero, which equals 0 here and is replaced by plain 0.0,
  // so no sign can appear in the message.
  return number_text(percent == 0 ? 0.0 : percent);
}

}  // namespace

// Failing at any TRY leaves whatever was already stored in place; there is no clean-up step.
BackendResult<VerifiedUploadOutcome> upload_verified_photo(const FirebaseProvider& provider,
                                                           std::string_view tenant_id,
                                                           const VerifiedPhotoUpload& upload,
                                                           std::string_view id_token) {
  const FirebaseConfig& config = provider.config();
  const std::string bucket = effective_storage_bucket(config);
  const std::string_view phase = core::json::word_of(upload.phase);
  // Must come before the signing request, which sends this id, and before the later uses of
  // `manifest_json`, which dereference it without another test.
  const std::string id = TRY(manifest_id(upload));

  // For job "J7", phase "pre_install" and manifest id "m1" this is
  // "uploads/J7/pre_install/m1.jpg". It only goes into the recorded storage path; the PUTs follow
  // the signed addresses.
  const std::string object_name = fmt::format("uploads/{}/{}/{}.jpg", upload.job_id, phase, id);
  const std::string signing_address = fmt::format("{}/api/solvaro/upload-urls", effective_evidence_api_base(config));
  const SignedUploadUrls urls = TRY(request_upload_urls(provider, {.address = signing_address,
                                                                   .id_token = id_token,
                                                                   .job_id = upload.job_id,
                                                                   .manifest_id = id,
                                                                   .phase = phase,
                                                                   .filename = upload.filename}));
  // Has to stay ahead of both PUTs, since the addresses come from a server's reply and the photo's
  // bytes go wherever they point.
  TRY(check_both(urls, bucket, upload.filename));

  // A photo that cannot be made into a JPEG ends the upload here, with signed addresses obtained
  // but nothing stored.
  auto jpeg = ensure_jpeg(upload.image);
  if (!jpeg) return backend_failure(fmt::format("{}: {}", upload.filename, jpeg.error().message));
  const RetryPause pause = [&](std::chrono::seconds wait) { provider.pause(wait); };
  TRY(put_with_retry(provider.client(), urls.image_url, "image/jpeg", jpeg->text(), upload.filename, pause,
                     provider.warnings()));
  // Sends the manifest text exactly as the caller gave it, not a rewritten form. If this PUT
  // fails, the photo is already stored, but no review item is written.
  TRY(put_with_retry(provider.client(), urls.sidecar_url, "application/json", *upload.manifest_json,
                     fmt::format("{} manifest", upload.filename), pause, provider.warnings()));
  provider.say(fmt::format("📋 Manifest uploaded: {}.json ({} bytes)", upload.filename, upload.manifest_json->size()));
  provider.say(fmt::format("📤 Verified photo uploaded: {} (confidence: {}%)", upload.filename,
                           percent_text(upload.pre_validation.confidence)));

  // `download_url` stays empty on this path, and `record_id` stays empty until the review item is
  // written.
  VerifiedUploadOutcome outcome{.storage_path = fmt::format("gs://{}/{}", bucket, object_name)};
  // `pre_analysis` is left unset because this path fills `pre_validation` instead. A photo without
  // a location gets no geolocation rather than one at 0, 0.
  const ReviewItem item{
      .job_id = upload.job_id,
      .phase = upload.phase,
      .uploaded_by = upload.uploaded_by,
      .uploaded_at = upload.uploaded_at,
      .storage_path = outcome.storage_path,
      .filename = upload.filename,
      .tenant_id = std::string(tenant_id),
      .requires_review = requires_review(upload.pre_validation),
      .pre_validation = pre_validation_map(upload.pre_validation),
      .geolocation = upload.location ? std::optional(geolocation_map(*upload.location)) : std::nullopt,
  };
  // Derived from the storage path, so sending the same manifest id for the same job and phase
  // again gives the same record id.
  const std::string record_id = review_item_id(outcome.storage_path);
  // The photo and manifest are stored by now, so a failure becomes a warning; returning an error
  // would report a finished upload as failed.
  if (auto written = write_review_item(provider.database(), record_id, item, id_token); written) {
    provider.say(fmt::format("📋 Created pending_uploads doc: {}", record_id));
    outcome.record_id = record_id;
  } else {
    provider.warn(fmt::format("⚠️ pending_uploads record for {} not written: {}", upload.filename,
                              written.error().message));
  }
  return outcome;
}

}  // namespace solvaro::backend::firebase
