/*
 * Turns a photo's review data into a Firestore document in pending_uploads. Small helpers wrap
 * plain values as FirestoreValue, the *_map functions build the nested parts, and
 * review_item_fields joins them with the item's own fields for write_review_item to send. Whoever
 * fills a ReviewItem decides requires_review beforehand, with one of the two overloads here; the
 * writer passes the flag on as it is.
 */
#include "solvaro/backend/firebase/review_item.hpp"

#include <cmath>
#include <fmt/format.h>

#include "core/base/hmac.hpp"
#include "core/base/uuid.hpp"
#include "core/json/canonical.hpp"
#include "core/json/words.hpp"
#include "core/json/writer.hpp"
#include "core/net/reply_text.hpp"

namespace solvaro::backend::firebase {
namespace {

// Shared by both requires_review overloads. The bound itself passes: 0.85 needs no review on
// account of confidence, 0.84 does.
constexpr double kReviewBelow = 0.85;

FirestoreValue text(std::string value) { return {.string_value = std::move(value)}; }
// Numbers are stored as Firestore strings, not as doubles, so a reader of the document has to
// parse them.
FirestoreValue number(double value) { return text(number_text(value)); }
FirestoreValue flag(bool value) { return {.boolean_value = value}; }
FirestoreValue map(FirestoreMapValue value) { return {.map_value = std::move(value)}; }

// Changes a to z only, independent of the locale: "ab_1" becomes "AB_1".
std::string upper_case(std::string_view word) {
  std::string out(word);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

FirestoreValue list(std::vector<FirestoreValue> values) {
  return {.array_value = FirestoreArrayValue{std::move(values)}};
}

}  // namespace

std::string number_text(double value) {
  // NaN and the infinities have no decimal digits to write out, so they take the other formatter.
  if (!std::isfinite(value)) return core::json::f64_text(value);
  return core::json::plain_decimal(value);
}

std::string_view review_phase_word(PhotoPhase phase) {
  switch (phase) {
    case PhotoPhase::pre_install: return "before";
    case PhotoPhase::mid_install: return "during";
    case PhotoPhase::post_install: return "after";
  }
  // Reached only by a value outside the three enumerators; such a phase counts as "before".
  return "before";
}

bool requires_review(const PhotoPreValidation& assessment) {
  // Written as a negated >= and not as <, because each comparison with NaN is false: a NaN
  // confidence therefore asks for review. One issue is enough as well, even at confidence 0.99.
  return !(assessment.confidence >= kReviewBelow) || !assessment.issues.empty();
}

bool requires_review(const std::optional<PhotoAnalysis>& analysis) {
  // No analysis means nothing vouches for the photo, so it goes to review; the test also protects
  // the dereference after it.
  return !analysis || !(analysis->confidence >= kReviewBelow);
}

FirestoreMapValue pre_validation_map(const PhotoPreValidation& a) {
  FirestoreFields fields = {
      {"isValid", flag(a.is_valid)},
      {"confidence", number(a.confidence)},
      {"sceneDescription", text(a.scene_description)},
      {"analyzedAt", text(a.analyzed_at)},
      {"modelUsed", text(a.model_used)},
  };
  // An empty list is left out of the document altogether, here and for the issues below, so
  // readers must expect either key to be missing.
  if (!a.detected_objects.empty()) {
    std::vector<FirestoreValue> objects;
    for (const DetectedObject& o : a.detected_objects) {
      objects.push_back(map({{{"label", text(o.label)}, {"confidence", number(o.confidence)}}}));
    }
    fields.emplace("detectedObjects", list(std::move(objects)));
  }
  if (!a.issues.empty()) {
    std::vector<FirestoreValue> issues;
    for (const PhotoIssue& i : a.issues) {
      // The code is stored in upper case while the severity keeps its word as it is; readers match
      // on these exact spellings.
      issues.push_back(map({{{"code", text(upper_case(core::json::word_of(i.code)))},
                             {"message", text(i.message)},
                             {"severity", text(std::string(core::json::word_of(i.severity)))}}}));
    }
    fields.emplace("issues", list(std::move(issues)));
  }
  return {std::move(fields)};
}

FirestoreMapValue pre_analysis_map(const PhotoAnalysis& a) {
  // "profile" and "analyzedBy" are fixed words, the same for each photo; the other three values
  // come from the analysis.
  return {{
      {"profile", text("auto_classify")},
      {"sceneDescription", text(a.scene_description)},
      {"confidence", number(a.confidence)},
      {"analyzedAt", text(a.analyzed_at)},
      {"analyzedBy", text("solvaro_app_gemini")},
  }};
}

FirestoreMapValue geolocation_map(const PhotoLocation& location) {
  FirestoreFields fields = {{"latitude", number(location.latitude)}, {"longitude", number(location.longitude)}};
  // Accuracy is optional, and an unknown one leaves the key out instead of storing a zero that
  // would read as exact.
  if (location.accuracy_m) fields.emplace("accuracyMeters", number(*location.accuracy_m));
  return {std::move(fields)};
}

FirestoreFields review_item_fields(const ReviewItem& item) {
  FirestoreFields fields = {
      {"jobId", text(item.job_id)},
      {"phase", text(std::string(review_phase_word(item.phase)))},
      {"uploadedBy", text(item.uploaded_by)},
      {"uploadedAt", text(item.uploaded_at)},
      {"storagePath", text(item.storage_path)},
      {"downloadUrl", text(item.download_url)},
      {"filename", text(item.filename)},
      {"tenantId", text(item.tenant_id)},
      {"source", text("solvaro_app")},
      {"status", text("pending")},
      {"requiresReview", flag(item.requires_review)},
  };
  // The three optional parts add their key only when present, so a missing key means that the part
  // was not supplied.
  if (item.pre_validation) fields.emplace("preValidation", map(*item.pre_validation));
  if (item.pre_analysis) fields.emplace("preAnalysis", map(*item.pre_analysis));
  if (item.geolocation) fields.emplace("geolocation", map(*item.geolocation));
  return fields;
}

// Derives the id from the key alone, taking the first 16 of the digest's 32 bytes and shaping them
// as a UUID. The same key always gives the same id, so sending an item again under it meets the
// existing document rather than adding a second.
std::string review_item_id(std::string_view key) {
  const auto digest = core::sha256(key);
  std::array<std::uint8_t, 16> bytes{};
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  return core::uuid_v4_from_bytes(bytes);
}

BackendResult<void> write_review_item(const FirestoreDatabase& database, std::string_view document_id,
                                      const ReviewItem& item, std::string_view id_token) {
  // Passing the id to a create, instead of patching the document, makes Firestore answer 409 when
  // it exists. What is already stored there is left as it was.
  const std::string url = fmt::format("{}?documentId={}", firestore_address(database.root, {"pending_uploads"}),
                                      firestore_segment(document_id));
  const auto reply = TRY(send_firestore(
      database.client, {.method = "POST",
                        .url = url,
                        .bearer = id_token,
                        .body = core::json::Object{{"fields", firestore_fields_to_json(review_item_fields(item))}}}));
  // 409: an earlier send of this photo wrote it, and only its reply was lost.
  if (reply.success() || reply.status == 409) return {};
  return backend_failure(fmt::format("Failed to create pending_uploads doc: {}", core::net::capped_reply_text(reply.body)));
}

}  // namespace solvaro::backend::firebase
