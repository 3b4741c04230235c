// The verified upload against the loopback fakes: the manifest tests before
// any request, the signing throttle and rate-limit waits on a clock that
// moves only when waited on, refusals told apart from failures, addresses
// checked before a byte reaches the bucket, and the review item.
#include <gtest/gtest.h>

#include <thread>

#include "core/tests/error_of.hpp"
#include "photo_upload_fixture.hpp"
#include "solvaro/backend/firebase/review_item.hpp"
#include "solvaro/backend/firebase/signed_address.hpp"
#include "solvaro/media/phase_manifest.hpp"

namespace solvaro::backend::firebase {
namespace {

using core::testing::error_of;

using std::chrono::milliseconds;
using namespace std::chrono_literals;

constexpr std::string_view kSigning = "/api/solvaro/upload-urls";
// Where the fixture's photo lands in the bucket: the job, the phase, then the manifest id m-1
// rather than the file name IMG_0001.jpg. The manifest goes beside it under the same name with
// .json.
const std::string kObject = "uploads/J-7/mid_install/m-1.jpg";

fakes::Fault rate_limited(std::optional<std::string> retry_after) {
  fakes::HeaderList headers;
  if (retry_after) headers.emplace_back("Retry-After", *retry_after);
  return fakes::Fault::status(429, R"({"error":"slow down"})", headers);
}

class SigningTest : public PhotoUploadTest {
 protected:
  // One queued fault answers one request, in order. Once the queue is empty the fake signs as
  // usual, so the number pushed decides which attempt succeeds.
  static void signing_fault(fakes::Fault f) {
    cloud().push_fault({"evidence.acme.test", std::string(kSigning), "POST"}, std::move(f));
  }
};

std::string rate_line(int seconds) {
  return fmt::format("⏳ upload-urls rate limited; waiting {}s before retrying", seconds);
}

// Follows one photo through the whole path: the signing reply supplies both PUT addresses, the
// photo goes up, then its manifest, and last the Firestore document.
TEST_F(PhotoUploadTest, AJpegGoesUpByteForByteWithItsManifestAndAReviewItem) {
  auto upload = photo();
  upload.location = PhotoLocation{.latitude = 51.5, .longitude = -0.12, .accuracy_m = 4.5};
  const auto outcome = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = upload, .id_token = core::Secret(token())});
  ASSERT_TRUE(outcome) << outcome.error().message;

  const std::string record = review_item_id("gs://acme-prod.firebasestorage.app/" + kObject);
  EXPECT_EQ(*outcome, (VerifiedUploadOutcome{.storage_path = "gs://acme-prod.firebasestorage.app/" + kObject,
                                             .record_id = record}));
  const auto image = stored(kObject);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->bytes, std::string(upload.image.begin(), upload.image.end()));
  EXPECT_EQ(image->content_type, "image/jpeg");
  const auto sidecar = stored("uploads/J-7/mid_install/m-1.json");
  ASSERT_TRUE(sidecar);
  EXPECT_EQ(sidecar->bytes, kManifest);
  EXPECT_EQ(sidecar->content_type, "application/json");

  // The order matters: the photo goes before the manifest, so a refused photo leaves no manifest
  // behind, and the review item comes last, when there is something stored to point at.
  EXPECT_EQ(traffic(), (std::vector<std::string>{"POST evidence.acme.test", "PUT storage.googleapis.com",
                                                 "PUT storage.googleapis.com", "POST firestore.googleapis.com"}));
  const auto signing = cloud().requests().front();
  EXPECT_EQ(signing.body, R"({"jobId":"J-7","manifestId":"m-1","phase":"mid_install"})");
  EXPECT_EQ(out_lines(), (std::vector<std::string>{"📋 Manifest uploaded: IMG_0001.jpg.json (24 bytes)",
                                                   "📤 Verified photo uploaded: IMG_0001.jpg (confidence: 90%)",
                                                   "📋 Created pending_uploads doc: " + record}));
  EXPECT_EQ(err_lines(), std::vector<std::string>{});

  // Numbers are written as Firestore strings, such as "0.9" and "51.5", while the two flags stay
  // booleans. The phase sent for signing is mid_install but is stored here as during. Parsed JSON
  // is compared, so key order does not count, but an extra or absent field fails.
  EXPECT_EQ(document("pending_uploads/" + record), nlohmann::json::parse(R"({
    "jobId": {"stringValue": "J-7"},
    "phase": {"stringValue": "during"},
    "uploadedBy": {"stringValue": "u1"},
    "uploadedAt": {"stringValue": "2025-03-07T10:00:00+00:00"},
    "storagePath": {"stringValue": "gs://acme-prod.firebasestorage.app/uploads/J-7/mid_install/m-1.jpg"},
    "downloadUrl": {"stringValue": ""},
    "filename": {"stringValue": "IMG_0001.jpg"},
    "tenantId": {"stringValue": "acme"},
    "source": {"stringValue": "solvaro_app"},
    "status": {"stringValue": "pending"},
    "requiresReview": {"booleanValue": false},
    "preValidation": {"mapValue": {"fields": {
      "isValid": {"booleanValue": true},
      "confidence": {"stringValue": "0.9"},
      "sceneDescription": {"stringValue": "boiler"},
      "analyzedAt": {"stringValue": "2025-03-07T09:59:00+00:00"},
      "modelUsed": {"stringValue": "none"}}}},
    "geolocation": {"mapValue": {"fields": {
      "latitude": {"stringValue": "51.5"},
      "longitude": {"stringValue": "-0.12"},
      "accuracyMeters": {"stringValue": "4.5"}}}}
  })"));
}

// Both sends produce the same storage path and so the same record id, which makes the second write
// land on the first document instead of adding one.
TEST_F(PhotoUploadTest, ASecondSendOfOnePhotoKeepsOneReviewItem) {
  const auto first = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  clock_->advance(10s);
  const auto again = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  ASSERT_TRUE(first && again) << error_of(first) << " / " << error_of(again);
  EXPECT_EQ(first->record_id, again->record_id);
  const auto items = cloud().with_world([](fakes::World& w) {
    std::size_t n = 0;
    for (const auto& [path, doc] : w.projects.at("acme-prod").documents) n += path.starts_with("pending_uploads/");
    return n;
  });
  EXPECT_EQ(items, 1u);
}

// The photo and manifest are already stored when the review item is written, so its failure does
// not undo the success: record_id is left empty and the reason goes to the error output.
TEST_F(PhotoUploadTest, AnUnwrittenReviewItemLeavesTheUploadASuccess) {
  fault("firestore.googleapis.com", "", fakes::Fault::status(503, "busy"));
  const auto outcome = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  ASSERT_TRUE(outcome) << outcome.error().message;
  EXPECT_EQ(outcome->record_id, std::nullopt);
  EXPECT_TRUE(stored(kObject));
  EXPECT_EQ(err_lines(), std::vector<std::string>{
                             "⚠️ pending_uploads record for IMG_0001.jpg not written: Failed to create pending_uploads doc: busy"});
}

// The manifest id is part of the signing request and of the object's path, so an unusable manifest
// has to stop the upload before signing.
TEST_F(PhotoUploadTest, ABadManifestFailsBeforeAnyRequest) {
  struct Case {
    std::optional<std::string> manifest;
    std::string error;
  };
  // Takes the parser's own words from manifest_id_only_from_json, so these cases fix only the text
  // wrapped around them.
  const auto parse_failure = [](std::string_view text) {
    return "upload_verified_photo: invalid manifest_json for IMG_0001.jpg: manifest JSON parse failed: " +
           error_of(manifest_id_only_from_json(text));
  };
  const std::vector<Case> cases = {
      {std::nullopt,
       "upload_verified_photo: photo IMG_0001.jpg has no manifest_json; the consolidated pipeline requires a "
       "sidecar manifest. Regenerate the manifest before retrying."},
      {"not json", parse_failure("not json")},
      {R"({"id":5})", parse_failure(R"({"id":5})")},
      {R"({"id":""})", "upload_verified_photo: invalid manifest_json for IMG_0001.jpg: manifest.id is empty"},
  };
  for (const auto& c : cases) {
    auto upload = photo();
    upload.manifest_json = c.manifest;
    EXPECT_EQ(error_of(uploader().upload_verified_photo(
                  {.tenant_id = "acme", .upload = upload, .id_token = core::Secret(token())})),
              c.error);
  }
  EXPECT_EQ(traffic(), std::vector<std::string>{});
}

// The clock stands still until someone waits, so both threads arrive at the same clock time: one
// passes at once, the other has to take the slot two seconds later. Either may be first, hence the
// sorting.
TEST(UploadUrlsThrottle, CallersTogetherLeaveTwoSecondsApart) {
  WaitingClock clock(kNow);
  UploadUrlsThrottle throttle;
  std::vector<core::Timestamp> released(2);
  std::vector<std::thread> callers;
  // The vector has its full size before a thread starts, so each thread writes its own element and
  // no reference is moved by growth.
  for (auto& at : released) {
    callers.emplace_back([&] { at = throttle.pass(clock, [&](milliseconds d) { clock.wait(d); }); });
  }
  for (auto& t : callers) t.join();
  std::ranges::sort(released);
  EXPECT_EQ(released[0], kNow);
  EXPECT_EQ(released[1], (core::Timestamp{kNow.seconds + 2, kNow.nanos}));
  EXPECT_EQ(clock.waits(), std::vector<milliseconds>{2000ms});
}

// The wait depends on the time since the last signing request, not on the number of uploads. The
// second send comes 0 seconds after the first and waits 2000ms; the third comes 5 seconds later,
// so the list of waits does not grow.
TEST_F(PhotoUploadTest, SigningRequestsAreSpacedButALaterOneDoesNotWait) {
  ASSERT_TRUE(uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())}));
  ASSERT_TRUE(uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())}));
  EXPECT_EQ(waits(), std::vector<milliseconds>{2000ms});
  clock_->advance(5s);
  ASSERT_TRUE(uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())}));
  EXPECT_EQ(waits(), std::vector<milliseconds>{2000ms});
}

// An upload makes up to three signing attempts: a 429 on the first two is waited out, and a third
// one is returned as the typed rate-limit error.
TEST_F(SigningTest, RateLimitsAreWaitedOutTwiceThenReported) {
  signing_fault(rate_limited("5"));
  signing_fault(rate_limited("5"));
  ASSERT_TRUE(uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())}));
  // Only the two announced waits appear: after 5 seconds the two second spacing between signing
  // requests has already passed.
  EXPECT_EQ(waits(), (std::vector<milliseconds>{5000ms, 5000ms}));
  const auto lines = out_lines();
  EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 2), (std::vector<std::string>{rate_line(5), rate_line(5)}));

  // The 120 seconds asked for reach the caller as 60, the longest wait accepted.
  for (int i = 0; i < 3; ++i) signing_fault(rate_limited("120"));
  cloud().clear_requests();
  const auto limited = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  ASSERT_FALSE(limited);
  ASSERT_NE(limited.error().rate_limited(), nullptr);
  EXPECT_EQ(*limited.error().rate_limited(), RateLimited{60});
  EXPECT_EQ(limited.error().message, "rate limited by the upload service (retry after 60s)");
  EXPECT_EQ(traffic(), std::vector<std::string>(3, "POST evidence.acme.test"));
}

// A whole number is kept up to 60, with a plus sign and outer blanks allowed, so " +7 " gives 7
// and "120" gives 60. Words, an HTTP date, a negative number and a missing header all give 30.
TEST_F(SigningTest, RetryAfterIsReadAsWholeSecondsOrThirty) {
  const std::vector<std::pair<std::optional<std::string>, int>> cases = {
      {"120", 60}, {"soon", 30}, {"Wed, 21 Oct 2015 07:28:00 GMT", 30}, {"-1", 30}, {std::nullopt, 30}, {" +7 ", 7},
  };
  for (const auto& [header, wait] : cases) {
    signing_fault(rate_limited(header));
    // Emptied for each case, so that the first line is this case's wait and not an earlier one's.
    out_.str("");
    ASSERT_TRUE(uploader().upload_verified_photo(
        {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())}))
        << header.value_or("none");
    EXPECT_EQ(out_lines().front(), rate_line(wait)) << header.value_or("none");
  }
}

// Of these replies only the 403 becomes a typed refusal, carrying the job id, the status and the
// trimmed message. A 401 with a message of the same form is an ordinary failure.
TEST_F(SigningTest, RefusalsAndFailuresOfTheSigningRequestAreToldApart) {
  struct Case {
    fakes::Fault reply;
    std::string error;
    std::optional<UploadRefused> refused;
  };
  // A body without a JSON message is replaced by the status, so the HTML of the 500 shows up as
  // "HTTP 500". A 200 still has to hold both addresses as strings: an imageUrl of 5 counts as
  // missing.
  const std::vector<Case> cases = {
      {fakes::Fault::status(403, R"({"message":" Job closed "})"),
       "the office's system refused this job's photos: Job closed", UploadRefused{"J-7", 403, "Job closed"}},
      {fakes::Fault::status(401, R"({"message":"Job closed"})"),
       "upload-urls signing request failed for IMG_0001.jpg (401 Unauthorized): Job closed", std::nullopt},
      {fakes::Fault::status(500, "<html><body>oops</body></html>"),
       "upload-urls signing request failed for IMG_0001.jpg (500 Internal Server Error): HTTP 500", std::nullopt},
      {fakes::Fault::status(200, R"({"imageUrl":5,"sidecarUrl":"https://storage.googleapis.com/x"})"),
       "upload-urls response missing imageUrl", std::nullopt},
      {fakes::Fault::status(200, R"({"imageUrl":"https://storage.googleapis.com/x"})"),
       "upload-urls response missing sidecarUrl", std::nullopt},
      {fakes::Fault::status(200, "<html>signed</html>"),
       "error decoding response body: expected value at line 1 column 1", std::nullopt},
  };
  for (const auto& c : cases) {
    signing_fault(c.reply);
    const auto result = uploader().upload_verified_photo(
        {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
    EXPECT_EQ(error_of(result), c.error);
    if (c.refused) {
      ASSERT_FALSE(result);
      ASSERT_NE(result.error().upload_refused(), nullptr);
      EXPECT_EQ(*result.error().upload_refused(), *c.refused);
    }
  }
  // One request per case: none of these replies is tried again, the 500 included, and nothing goes
  // to storage.
  EXPECT_EQ(traffic(), std::vector<std::string>(cases.size(), "POST evidence.acme.test"));
  EXPECT_EQ(stored_count(), 0u);
}

// Both addresses are checked before the first PUT. In the second case the photo's address is good
// and only the manifest's is not, yet the photo is held back too.
TEST_F(SigningTest, AnAddressOutsideTheCompanysStorageStopsTheUploadBeforeAnyByteIsSent) {
  const std::string good = "https://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/J-7/x.json?X-Goog-Signature=s";
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"https://elsewhere.test/uploads/x.jpg?X-Goog-Signature=secret-sig", good,
       "IMG_0001.jpg was not sent: the photo upload address the server gave is not this company's storage (its "
       "host is elsewhere.test, not Cloud Storage)"},
      {good, "http://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/x.json?X-Goog-Signature=secret-sig",
       "IMG_0001.jpg was not sent: the manifest upload address the server gave is not this company's storage "
       "(its scheme is http, not https)"},
  };
  for (const auto& [image, sidecar, error] : cases) {
    signing_fault(fakes::Fault::status(200, nlohmann::json{{"imageUrl", image}, {"sidecarUrl", sidecar}}.dump()));
    EXPECT_EQ(error_of(uploader().upload_verified_photo(
                  {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())})),
              error);
  }
  EXPECT_EQ(traffic(), std::vector<std::string>(cases.size(), "POST evidence.acme.test"));
  EXPECT_EQ(stored_count(), 0u);
}

// A 403 on a PUT is final, while a 503 is tried three times. The signed address stays out of the
// messages because its signature alone lets the holder write to the bucket while it is valid.
TEST_F(PhotoUploadTest, AFailedPutNamesThePhotoButNeverItsSignedAddress) {
  fault("storage.googleapis.com", "", fakes::Fault::status(403, "AccessDenied"));
  const auto photo_refused = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  EXPECT_EQ(error_of(photo_refused), "Firebase Storage upload of IMG_0001.jpg failed (403 Forbidden): AccessDenied");
  EXPECT_EQ(stored_count(), 0u);  // the sidecar is not sent either

  // Busy twice (announced, waited on the test clock), then the sidecar is refused: the photo stays.
  for (int i = 0; i < 3; ++i) {
    cloud().push_fault({"storage.googleapis.com", "/acme-prod.firebasestorage.app/uploads/J-7/mid_install/m-1.json", "PUT"},
                       fakes::Fault::status(503, "busy"));
  }
  // Moves past the two second spacing of signing requests; otherwise a throttle wait of 2000ms
  // would mix with the retry waits checked below.
  clock_->advance(10s);
  const auto sidecar_failed = uploader().upload_verified_photo(
      {.tenant_id = "acme", .upload = photo(), .id_token = core::Secret(token())});
  EXPECT_EQ(error_of(sidecar_failed),
            "Firebase Storage upload of IMG_0001.jpg manifest failed (503 Service Unavailable): busy");
  EXPECT_TRUE(stored(kObject));
  // Three attempts have two gaps: 2 seconds after the first 503 and 6 after the second. The 403
  // added none.
  EXPECT_EQ(waits(), (std::vector<milliseconds>{2000ms, 6000ms}));
  // Signed addresses carry their signature in X-Goog query parameters, so finding that text would
  // mean one was printed.
  for (const auto& line : err_lines()) EXPECT_EQ(line.find("X-Goog"), std::string::npos) << line;
  EXPECT_EQ(err_lines().size(), 2u);
}

// The bucket may be named in the path or in the host, and uploads/ has to come right after it. An
// empty reason means the address passes.
TEST(SignedUploadAddress, PassesOnlyTheCompanysBucketUnderUploads) {
  const std::string bucket(kBucket);
  // The host is compared without regard to case, and a spelled-out :443 is the default port.
  // Encoded dots are resolved before the path is judged: from
  // /acme-prod.firebasestorage.app/uploads/ the two %2e%2e steps climb to /other/m.jpg, outside
  // the bucket. With the bucket already in the host, naming it again in the path puts it where
  // uploads/ should be.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/J-7/m.jpg?X-Goog-Signature=s", ""},
      {"https://acme-prod.firebasestorage.app.storage.googleapis.com/uploads/J-7/m.jpg?X-Goog-Signature=s", ""},
      {"https://STORAGE.googleapis.com:443/acme-prod.firebasestorage.app/uploads/m.jpg", ""},
      {"http://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/m.jpg", "its scheme is http, not https"},
      {"https://user:pw@storage.googleapis.com/acme-prod.firebasestorage.app/uploads/m.jpg", "it carries credentials"},
      {"https://:pw@storage.googleapis.com/acme-prod.firebasestorage.app/uploads/m.jpg", "it carries credentials"},
      {"https://storage.googleapis.com:8443/acme-prod.firebasestorage.app/uploads/m.jpg", "it names port 8443"},
      {"https://storage.example.com/acme-prod.firebasestorage.app/uploads/m.jpg",
       "its host is storage.example.com, not Cloud Storage"},
      {"https://142.250.0.1/acme-prod.firebasestorage.app/uploads/m.jpg", "its host is 142.250.0.1, not Cloud Storage"},
      {"https://other-bucket.storage.googleapis.com/uploads/m.jpg",
       "its host is other-bucket.storage.googleapis.com, not Cloud Storage"},
      {"https://storage.googleapis.com/acme-prod.firebasestorage.app/photos/m.jpg",
       "it is not under uploads/ in acme-prod.firebasestorage.app"},
      {"https://storage.googleapis.com/other-bucket/uploads/m.jpg", "it is not under uploads/ in acme-prod.firebasestorage.app"},
      {"https://storage.googleapis.com/acme-prod.firebasestorage.app/uploads/%2e%2e/%2E%2E/other/m.jpg",
       "it is not under uploads/ in acme-prod.firebasestorage.app"},
      {"https://acme-prod.firebasestorage.app.storage.googleapis.com/acme-prod.firebasestorage.app/uploads/m.jpg",
       "it is not under uploads/ in acme-prod.firebasestorage.app"},
      {"uploads/m.jpg", "it is not a URL (relative URL without a base)"},
      {"https://", "it is not a URL (empty host)"},
  };
  for (const auto& [address, reason] : cases) {
    const auto checked = check_signed_upload_address(address, bucket);
    EXPECT_EQ(checked ? "" : checked.error().message, reason) << address;
  }
}

// The text is the shortest that reads back as the same double, without an exponent: 1e-7 is
// written out with its zeros, 1.0 loses its fraction, and 0.1 + 0.2 needs 17 digits because it is
// not the double nearest to 0.3.
TEST(ReviewItem, NumberTextsAreShortestPlainDecimals) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.85, "0.85"}, {1.0, "1"}, {1e-7, "0.0000001"}, {0.0, "0"}, {-0.12, "-0.12"}, {51.5074, "51.5074"},
      {1e16, "10000000000000000"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(number_text(value), text) << value;
}

// The limit itself passes: 0.85 asks for no review, 0.84 does. An issue asks for one whatever the
// confidence, even a warning at 0.95. NaN must ask too; a plain test for "below 0.85" is false for
// NaN and would let it through.
TEST(ReviewItem, ReviewIsAskedBelowEightyFivePercentOrForAnyIssue) {
  const PhotoIssue warning{.code = PhotoIssueCode::TooDark, .message = "dim", .severity = PhotoIssueSeverity::warning};
  const std::vector<std::tuple<double, std::vector<PhotoIssue>, bool>> cases = {
      {0.85, {}, false}, {0.84, {}, true}, {0.95, {warning}, true}, {1.0, {}, false}, {std::nan(""), {}, true},
  };
  for (const auto& [confidence, issues, review] : cases) {
    EXPECT_EQ(requires_review(PhotoPreValidation{.issues = issues, .confidence = confidence}), review) << confidence;
  }
}

std::string fields_text(const FirestoreMapValue& map) { return core::json::to_text(write_firestore_map_value(map)); }

// Empty lists and an unset accuracy are left out rather than written as empty values or null, so a
// reader of the document has to allow for absent fields.
TEST(ReviewItem, PreValidationAndLocationWriteOnlyWhatTheyHold) {
  const PhotoPreValidation full{
      .scene_description = "boiler",
      .detected_objects = {{"boiler", 0.9}, {"flue", 1e-7}},
      .issues = {{PhotoIssueCode::TooDark, "dim", PhotoIssueSeverity::warning},
                 {PhotoIssueCode::MissingEquipment, "no valve", PhotoIssueSeverity::rejection}},
      .analyzed_at = "t",
      .model_used = "m",
      .confidence = 0.95,
      .is_valid = false};
  // Keys come in byte order, which puts isValid before issues since "V" sorts before "s". Issue
  // codes are written in capitals without a separator, severities in lower case, and the 1e-7
  // confidence as a plain decimal.
  EXPECT_EQ(fields_text(pre_validation_map(full)),
            R"({"fields":{"analyzedAt":{"stringValue":"t"},"confidence":{"stringValue":"0.95"},)"
            R"("detectedObjects":{"arrayValue":{"values":[)"
            R"({"mapValue":{"fields":{"confidence":{"stringValue":"0.9"},"label":{"stringValue":"boiler"}}}},)"
            R"({"mapValue":{"fields":{"confidence":{"stringValue":"0.0000001"},"label":{"stringValue":"flue"}}}}]}},)"
            R"("isValid":{"booleanValue":false},"issues":{"arrayValue":{"values":[)"
            R"({"mapValue":{"fields":{"code":{"stringValue":"TOODARK"},"message":{"stringValue":"dim"},"severity":{"stringValue":"warning"}}}},)"
            R"({"mapValue":{"fields":{"code":{"stringValue":"MISSINGEQUIPMENT"},"message":{"stringValue":"no valve"},"severity":{"stringValue":"rejection"}}}}]}},)"
            R"("modelUsed":{"stringValue":"m"},"sceneDescription":{"stringValue":"boiler"}}})");
  // The default is valid with confidence 0 and has no objects or issues, so both lists vanish. The
  // half second in kNow shows as .500.
  EXPECT_EQ(fields_text(pre_validation_map(default_pre_validation(kNow))),
            R"({"fields":{"analyzedAt":{"stringValue":"2025-03-07T10:00:00.500+00:00"},"confidence":{"stringValue":"0"},)"
            R"("isValid":{"booleanValue":true},"modelUsed":{"stringValue":"none"},"sceneDescription":{"stringValue":""}}})");
  EXPECT_EQ(fields_text(geolocation_map({.latitude = 51.5, .longitude = -0.12})),
            R"({"fields":{"latitude":{"stringValue":"51.5"},"longitude":{"stringValue":"-0.12"}}})");
  // A latitude of 0 is a real value and is written, unlike the unset accuracy in the case above.
  EXPECT_EQ(fields_text(geolocation_map({.latitude = 0, .longitude = 1, .accuracy_m = 12.0})),
            R"({"fields":{"accuracyMeters":{"stringValue":"12"},"latitude":{"stringValue":"0"},"longitude":{"stringValue":"1"}}})");
}

}  // namespace
}  // namespace solvaro::backend::firebase
