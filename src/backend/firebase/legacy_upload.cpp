/*
 * Uploads a photo straight to Firebase Storage and then records it for review in Firestore. The
 * object name is built first, from the photo and the clock, and serves the upload address, the
 * download address and the storage path. Storage's reply supplies the download token, so the
 * answer and the review item can only be filled in after the upload. The two writes are separate
 * requests, not one transaction.
 */
#include "solvaro/backend/firebase/legacy_upload.hpp"

#include <fmt/format.h>

#include <ctime>

#include "core/base/url.hpp"
#include "core/json/words.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/firebase/review_item.hpp"
#include "solvaro/backend/firebase/service_origins.hpp"

namespace solvaro::backend::firebase {
namespace {

// Uses gmtime_r so that the date does not depend on the device's time zone: 1,700,000,000 seconds
// gives "2023-11-14" everywhere. Ten characters and the terminator fit into the 16 bytes.
std::string utc_date(core::Timestamp now) {
  const auto t = static_cast<std::time_t>(now.seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

// A reply that is no object, or has no string under downloadTokens, gives an empty token. The
// upload is not failed for it; the address then ends in "token=".
std::string download_token(const core::json::Value& reply) {
  const core::json::Value* token = reply.is_object() ? reply.find("downloadTokens") : nullptr;
  return token != nullptr && token->is_string() ? std::string(token->as_string()) : std::string();
}

}  // namespace

// Date and seconds both come from the one `now`, so they cannot disagree when the clock passes
// midnight.
std::string legacy_object_name(const CompliancePhoto& photo, core::Timestamp now) {
  return fmt::format("morvel_direct_v1_webapp/{}/uploads/photos/{}/{}_{}_{}_{}", photo.uploaded_by, utc_date(now),
                     photo.job_id, core::json::word_of(photo.phase), now.seconds, photo.original_filename);
}

BackendResult<CompliancePhoto> upload_photo(const FirebaseProvider& provider, std::string_view tenant_id,
                                            const CompliancePhoto& photo, std::span<const std::uint8_t> image,
                                            std::string_view id_token, const core::IdSource& new_id) {
  const std::string bucket = effective_storage_bucket(provider.config());
  const std::string object_name = legacy_object_name(photo, provider.clock().now());
  const std::string encoded = core::percent_encode(object_name, core::EncodeSet::Unreserved);
  const std::string encoded_bucket = core::percent_encode(bucket, core::EncodeSet::Unreserved);

  const core::net::Request upload{
      .method = "POST",
      .url = fmt::format("{}/v0/b/{}/o?uploadType=media&name={}", kFirebaseStorageRoot, encoded_bucket, encoded),
      .headers = {{"Authorization", fmt::format("Bearer {}", id_token)}, {"Content-Type", photo.mime_type}},
      .body = {reinterpret_cast<const char*>(image.data()), image.size()}};
  auto stored = provider.client().send(upload);
  // No reply at all is reported with the client's own error; a reply with a failing status is
  // reported with its body on the next line.
  if (!stored) return std::unexpected(BackendError(core::net::to_error(stored.error())));
  if (!stored->success()) return backend_failure(fmt::format("Firebase Storage upload failed: {}", core::net::capped_reply_text(stored->body)));
  const core::json::Value reply = TRY(read_json_reply(*stored));

  // The caller's photo stays untouched; the copy differs from it in the download address and the
  // storage path.
  CompliancePhoto answer = photo;
  answer.download_url = fmt::format("{}/v0/b/{}/o/{}?alt=media&token={}", kFirebaseStorageRoot, encoded_bucket,
                                    encoded, download_token(reply));
  answer.storage_path = fmt::format("gs://{}/{}", bucket, object_name);

  const std::string record_id = new_id();
  // Dereferencing download_url holds because it was set just above. uploaded_at reads the clock
  // again after the upload, so it can be later than the seconds in the object name. A photo
  // without AI metadata is marked for review and gets no pre_analysis.
  const ReviewItem item{
      .job_id = photo.job_id,
      .phase = photo.phase,
      .uploaded_by = photo.uploaded_by,
      .uploaded_at = core::format_rfc3339(provider.clock().now()),
      .storage_path = answer.storage_path,
      .download_url = *answer.download_url,
      .filename = photo.original_filename,
      .tenant_id = std::string(tenant_id),
      .requires_review = requires_review(photo.ai_metadata),
      .pre_analysis = photo.ai_metadata ? std::optional(pre_analysis_map(*photo.ai_metadata)) : std::nullopt,
  };
  // Both log lines follow this write, so neither appears when the review item could not be
  // created, although the photo is stored by then.
  TRY(write_review_item(provider.database(), record_id, item, id_token));
  provider.say(fmt::format("📤 Photo uploaded to Firebase Storage: {}", object_name));
  provider.say(fmt::format("📋 Created pending_uploads doc: {}", record_id));
  return answer;
}

}  // namespace solvaro::backend::firebase
