// The direct upload to Firebase Storage: the object name with its escaped
// form, the download address that serves the photo back, the review item
// with the photo's AI summary, and failures that keep the photo stored.
#include <gtest/gtest.h>

#include "core/net/client_factory.hpp"
#include "photo_upload_fixture.hpp"
#include "solvaro/backend/firebase/review_item.hpp"

namespace solvaro::backend::firebase {
namespace {

// The number in the name is the upload time in Unix seconds: 1741341600 is 10:00:00 UTC on
// 2025-03-07, the same day as in the folder. The half second seen in "uploadedAt" below is
// dropped. The space of the original filename stays.
const std::string kName = "morvel_direct_v1_webapp/u1/uploads/photos/2025-03-07/J-7_mid_install_1741341600_IMG 01.jpg";
// The slashes are escaped too, as %2F, because the download address carries the whole object name
// as a single path segment; an unescaped slash would split it.
const std::string kEncoded =
    "morvel_direct_v1_webapp%2Fu1%2Fuploads%2Fphotos%2F2025-03-07%2FJ-7_mid_install_1741341600_IMG%2001.jpg";

// The photo as it is before the upload, with storage_path and download_url unset; the upload has
// to fill in these two.
CompliancePhoto legacy_photo(std::optional<PhotoAnalysis> analysis) {
  return {.id = "p1", .tenant_id = "acme", .job_id = "J-7", .phase = PhotoPhase::mid_install, .uploaded_by = "u1",
          .original_filename = "IMG 01.jpg", .file_size_bytes = 5, .mime_type = "image/png",
          .ai_metadata = std::move(analysis)};
}

// The zero byte and 0xFF would expose any step that treats the image as text or stops at a NUL.
// The direct upload stores the bytes unchanged, without conversion to JPEG.
const std::vector<std::uint8_t> kImage = {0x89, 'P', 'N', 'G', 0x00, 0xFF};

TEST_F(PhotoUploadTest, TheDirectUploadStoresThePhotoWhereItsDownloadAddressServesIt) {
  // A confidence of exactly 0.85 is the lowest that needs no review, hence "requiresReview" false
  // in the document below.
  const PhotoAnalysis analysis{.scene_description = "boiler", .confidence = 0.85, .analyzed_at = "2025-03-07T09:00:00Z"};
  const auto answer = provider().upload_photo({.tenant_id = "acme",
                                               .photo = legacy_photo(analysis),
                                               .image = kImage,
                                               .id_token = core::Secret(token())});
  ASSERT_TRUE(answer) << answer.error().message;

  // The photo goes out before the review item is created, so the upload is the first request.
  const auto upload = cloud().requests().front();
  EXPECT_EQ(upload.path, "/v0/b/acme-prod.firebasestorage.app/o");
  EXPECT_EQ(upload.query, "uploadType=media&name=" + kEncoded);
  // The download token is not known beforehand, so it is read from the stored object and then
  // looked for in the address.
  const std::string token_text = stored(kName).value().download_token;
  CompliancePhoto expected = legacy_photo(analysis);
  expected.storage_path = "gs://acme-prod.firebasestorage.app/" + kName;
  expected.download_url = "https://firebasestorage.googleapis.com/v0/b/acme-prod.firebasestorage.app/o/" + kEncoded +
                          "?alt=media&token=" + token_text;
  // Comparing the whole struct shows that the answer is the given photo with just the two
  // addresses added.
  EXPECT_EQ(*answer, expected);

  // The request carries nothing but the address, so the token inside it has to be enough to fetch
  // the photo.
  auto client = core::net::ClientFactory().make();
  const auto fetched = client->send({.url = *answer->download_url});
  ASSERT_TRUE(fetched) << fetched.error().message;
  EXPECT_EQ(fetched->body, std::string(kImage.begin(), kImage.end()));

  const auto lines = out_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "📤 Photo uploaded to Firebase Storage: " + kName);
  // The document id is known only from the printed line, so whatever follows the fixed prefix is
  // taken as the id.
  const std::string id = lines[1].substr(std::string_view("📋 Created pending_uploads doc: ").size());
  // The whole document is compared, so an extra or missing field fails. Two values change on the
  // way: the phase mid_install is written as "during", and the confidence becomes the string
  // "0.85" instead of a number.
  EXPECT_EQ(document("pending_uploads/" + id), nlohmann::json::parse(R"({
    "jobId": {"stringValue": "J-7"},
    "phase": {"stringValue": "during"},
    "uploadedBy": {"stringValue": "u1"},
    "uploadedAt": {"stringValue": "2025-03-07T10:00:00.500+00:00"},
    "storagePath": {"stringValue": "gs://acme-prod.firebasestorage.app/)" + kName + R"("},
    "downloadUrl": {"stringValue": ")" + *answer->download_url + R"("},
    "filename": {"stringValue": "IMG 01.jpg"},
    "tenantId": {"stringValue": "acme"},
    "source": {"stringValue": "solvaro_app"},
    "status": {"stringValue": "pending"},
    "requiresReview": {"booleanValue": false},
    "preAnalysis": {"mapValue": {"fields": {
      "profile": {"stringValue": "auto_classify"},
      "sceneDescription": {"stringValue": "boiler"},
      "confidence": {"stringValue": "0.85"},
      "analyzedAt": {"stringValue": "2025-03-07T09:00:00Z"},
      "analyzedBy": {"stringValue": "solvaro_app_gemini"}}}}
  })"));
}

// The limit is inclusive: 0.85 passes without review and 0.84 does not. A photo without an
// analysis needs review, as there is no confidence to judge by.
TEST(ReviewItem, TheDirectPathAsksReviewWithoutAnAnalysisOrBelowEightyFive) {
  EXPECT_TRUE(requires_review(std::optional<PhotoAnalysis>{}));
  EXPECT_FALSE(requires_review(std::optional(PhotoAnalysis{.confidence = 0.85})));
  EXPECT_TRUE(requires_review(std::optional(PhotoAnalysis{.confidence = 0.84})));
  // Optional parts that are not set are left out of the document entirely, not written as null.
  ReviewItem item{.job_id = "J-7", .requires_review = true};
  EXPECT_FALSE(review_item_fields(item).contains("preAnalysis"));
  EXPECT_FALSE(review_item_fields(item).contains("preValidation"));
  EXPECT_FALSE(review_item_fields(item).contains("geolocation"));
}

TEST_F(PhotoUploadTest, TheDirectUploadFailsWithTheServicesOwnWords) {
  const std::string refusal = R"({"error": {"code": 403, "message": "Permission denied."}})";
  // The refusal is passed on word for word behind a fixed prefix, and neither a photo nor a second
  // attempt may leave an object in the bucket.
  fault("firebasestorage.googleapis.com", "", fakes::Fault::status(403, refusal));
  EXPECT_EQ(error_of(provider().upload_photo({.tenant_id = "acme",
                                              .photo = legacy_photo(std::nullopt),
                                              .image = kImage,
                                              .id_token = core::Secret(token())})),
            "Firebase Storage upload failed: " + refusal);
  EXPECT_EQ(stored_count(), 0u);

  // The earlier fault was used up by the first call, so this time the photo is stored and only the
  // review item fails.
  fault("firestore.googleapis.com", "", fakes::Fault::status(500, "busy"));
  EXPECT_EQ(error_of(provider().upload_photo({.tenant_id = "acme",
                                              .photo = legacy_photo(std::nullopt),
                                              .image = kImage,
                                              .id_token = core::Secret(token())})),
            "Failed to create pending_uploads doc: busy");
  EXPECT_TRUE(stored(kName));  // the photo stays
  // The line about the uploaded photo is missing too, although the photo was stored: nothing is
  // printed unless the review item was created as well.
  EXPECT_EQ(out_lines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace solvaro::backend::firebase
