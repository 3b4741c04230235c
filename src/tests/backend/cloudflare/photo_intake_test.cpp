// The photo intake against the Cloudflare fake, which checks the signature,
// the bearer token and the three members, and stores the decoded photo.
#include "solvaro/backend/cloudflare/photo_intake.hpp"

#include <cstdio>
#include <fstream>

#include "cloudflare_fixture.hpp"
#include "core/tests/error_of.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using core::testing::error_of;

using IntakeTest = CloudflareTest;

// Eleven bytes make three full Base64 groups and a remainder of two, so the encoded text has 16
// characters and ends in one "=". The text contains both "+" and "/", which a URL-safe alphabet
// would write differently.
const std::vector<std::uint8_t> kPhoto = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0xfb, 0xff, 0xbf, 0x2f, 0x22};

VerifiedPhotoUpload photo(std::optional<std::string> manifest, std::vector<std::uint8_t> image = kPhoto) {
  VerifiedPhotoUpload upload;
  upload.image = std::move(image);
  upload.filename = "IMG_0001.jpg";
  upload.job_id = "J-7";
  upload.manifest_json = std::move(manifest);
  return upload;
}

// The coreutils decoder as a second reader of the Base64 text.
std::string coreutils_base64_decode(const std::string& text) {
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  const std::string path = ::testing::TempDir() + "intake-b64-" + std::to_string(::getpid());
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the decoder opens it.
  std::ofstream(path) << text;
  std::string out;
  // If the pipe cannot be opened, the result stays empty and the caller's comparison fails.
  if (FILE* pipe = ::popen(("base64 -d " + path).c_str(), "r")) {
    char buffer[4096];
    // Appends by count and not as a C string, because the photo contains a zero byte that would
    // cut the text short.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    ::pclose(pipe);
  }
  std::remove(path.c_str());
  return out;
}

TEST_F(IntakeTest, PhotoAndManifestGoOutAsOneSignedBodyAndAreStored) {
  const std::string token = signed_in_token();
  // Line breaks, spaces and unsorted keys make the re-writing visible: the body below holds the
  // same manifest in compact form with keys sorted at both levels.
  const std::string manifest = "{\n  \"z\": 1,\n  \"a\": {\"y\": [true, null], \"b\": \"é/\\\"\"},\n  \"id\": \"m1\"\n}\n";
  // The tenant id is sent as source_site, in place of the site name in the provider's
  // configuration. Its quote shows that the value is escaped when the body is built.
  auto stored = provider()->upload_verified_photo(
      {.tenant_id = "acme\"site", .upload = photo(manifest), .id_token = core::Secret(token)});
  ASSERT_TRUE(stored) << stored.error().message;

  const auto log = cloud().requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].path, "/api/solvaro/photo-intake");
  EXPECT_EQ(log[0].body, R"({"image_base64":"/9j/4AAQ+/+/LyI=","manifest":{"a":{"b":"é/\"","y":[true,null]},"id":"m1","z":1},)"
                         R"("source_site":"acme\"site"})");
  const fakes::FakeRequest sent{.headers = log[0].headers};
  EXPECT_EQ(sent.header("Authorization"), "Bearer " + token);
  EXPECT_EQ(sent.header("Content-Length"), std::to_string(log[0].body.size()));
  // The signature is computed over the exact bytes of the body, so the body must not be serialized
  // again or altered after signing.
  EXPECT_EQ(sent.header("X-Intake-Signature"), fakes::hmac_sha256_hex(kSecret, log[0].body));

  const auto intakes = tenant().intakes;
  ASSERT_EQ(intakes.size(), 1u);
  const std::string photo_text(kPhoto.begin(), kPhoto.end());
  EXPECT_EQ(intakes[0].image, photo_text);
  // A second decoder guards against the encoder and the fake sharing the same mistake.
  EXPECT_EQ(coreutils_base64_decode(intakes[0].body["image_base64"].get<std::string>()), photo_text);
  // The service picks the id, so the expected path is built from the returned one. value_or keeps
  // a missing id from throwing here, and the last check then reports it.
  const std::string photo_id = stored->record_id.value_or("");
  EXPECT_EQ(stored->storage_path, "r2://halvern-admin-media/intake/" + photo_id + ".jpg");
  EXPECT_EQ(stored->download_url, std::nullopt);
  EXPECT_FALSE(photo_id.empty());
}

TEST_F(IntakeTest, AnyJsonManifestIsEmbeddedWithItsOwnType) {
  const std::string token = signed_in_token();
  struct Case {
    std::string manifest, embedded;
  };
  // Each manifest is parsed and written again, not pasted in as text: outer spaces vanish, keys
  // are sorted inside arrays too, and of two equal keys the last value remains, so k is 2. A bare
  // string or number is accepted as well as an object.
  for (const auto& [manifest, embedded] : {
           Case{R"(  "just text" )", R"("just text")"},
           Case{"12.5", "12.5"},
           Case{R"([3, {"b": 1, "a": 2}])", R"([3,{"a":2,"b":1}])"},
           Case{R"({"k": 1, "k": 2})", R"({"k":2})"},
       }) {
    cloud().clear_requests();
    auto stored = provider()->upload_verified_photo(
        {.tenant_id = "acme", .upload = photo(manifest, {}), .id_token = core::Secret(token)});
    EXPECT_TRUE(stored) << manifest << ": " << error_of(stored);
    // The image is empty in these cases, which gives an empty Base64 text and no error.
    EXPECT_EQ(cloud().requests().at(0).body,
              R"({"image_base64":"","manifest":)" + embedded + R"(,"source_site":"acme"})");
  }
  const auto intakes = tenant().intakes;
  ASSERT_FALSE(intakes.empty());
  EXPECT_EQ(intakes.back().image, "");
}

TEST_F(IntakeTest, RepliesThatAreNotAStoredPhotoFail) {
  const std::string token = signed_in_token();
  auto p = provider();
  struct Case {
    int status;
    std::string body;
    std::string outcome;
  };
  // The checks run in a fixed order: first ok, then storage_path, then photo_id. A bare
  // {"ok":true} lacks both and therefore names storage_path. An HTTP failure such as 500 is
  // reported with its raw body, which need not be JSON.
  for (const auto& [status, body, outcome] : {
           Case{200, R"({"ok":false})", "Cloudflare photo-intake: ok=false, error="},
           Case{200, R"({"ok":false,"error":"Too large"})", "Cloudflare photo-intake: ok=false, error=Too large"},
           Case{200, R"({"ok":true,"photo_id":"p"})", "Cloudflare photo-intake: missing storage_path"},
           Case{200, R"({"ok":true,"storage_path":"s"})", "Cloudflare photo-intake: missing photo_id"},
           Case{200, R"({"ok":true})", "Cloudflare photo-intake: missing storage_path"},
           Case{200, R"({"photo_id":"p","storage_path":"s","filename":"f","storage_backend":"r2"})",
                "error decoding response body: missing field `ok` at line 1 column 73"},
           Case{200, R"({"ok":true,"photo_id":7,"storage_path":"s"})",
                "error decoding response body: invalid type: integer `7`, expected a string at line 1 column 23"},
           Case{500, "storage down", "Cloudflare photo-intake failed: HTTP 500 \u2014 storage down"},
       }) {
    // The queued reply replaces the service's own answer for one request, which is why no intake
    // is recorded below.
    answer("/api/solvaro/photo-intake", status, body);
    EXPECT_EQ(error_of(p->upload_verified_photo(
                  {.tenant_id = "acme", .upload = photo("{}"), .id_token = core::Secret(token)})),
              outcome)
        << body;
  }
  EXPECT_TRUE(tenant().intakes.empty());
}

TEST_F(IntakeTest, StoredWhereTheServiceSaysWithExtraMembersIgnored) {
  auto p = provider();
  struct Case {
    std::string body, storage_path;
  };
  // The bucket prefix is joined to the path as it stands, so a leading slash gives a double one
  // and is not normalised. The array row leaves off the sixth element, error.
  for (const auto& [body, storage_path] : {
           Case{R"({"ok":true,"photo_id":"p1","storage_path":"/x.jpg","more":{}})", "r2://halvern-admin-media//x.jpg"},
           Case{R"([true,"p1","a/b.jpg",null,null])", "r2://halvern-admin-media/a/b.jpg"},
       }) {
    answer("/api/solvaro/photo-intake", 200, body);
    auto stored = p->upload_verified_photo(
        {.tenant_id = "acme", .upload = photo("{}"), .id_token = core::Secret("token")});
    // ASSERT is needed here because the next line dereferences the result.
    ASSERT_TRUE(stored) << stored.error().message;
    EXPECT_EQ(*stored, (VerifiedUploadOutcome{storage_path, std::nullopt, "p1"}));
  }
}

TEST_F(IntakeTest, BusyServiceFailsAtOnceWithoutRetrying) {
  // Only one reply is queued, so a second attempt would reach the fake itself and raise the
  // request count.
  answer("/api/solvaro/photo-intake", 429, "slow down", {{"Retry-After", "30"}});
  auto stored = provider()->upload_verified_photo(
      {.tenant_id = "acme", .upload = photo("{}"), .id_token = core::Secret("token")});
  EXPECT_EQ(error_of(stored), "Cloudflare photo-intake failed: HTTP 429 \u2014 slow down");
  ASSERT_FALSE(stored);
  // The 429 stays a plain failure: even with a Retry-After header it does not become the
  // rate-limit kind that would tell a caller how long to wait.
  EXPECT_FALSE(stored.error().rate_limited());
  EXPECT_EQ(cloud().requests().size(), 1u);
}

TEST_F(IntakeTest, NothingIsSentForAPhotoThatCannotGo) {
  struct Case {
    std::optional<std::string> secret;
    std::optional<std::string> manifest;
    std::string token;
    std::string outcome;
  };
  // The first row lacks a manifest too but reports the secret, so the secret is checked first.
  // Both broken manifests name the column where parsing stopped: 8 for the brace that stands where
  // a value belongs, 4 for the second object.
  for (const auto& [secret, manifest, token, outcome] : {
           Case{"", std::nullopt, "t", "CloudflareProvider: intake_hmac_secret not configured"},
           Case{std::nullopt, "{}", "t", "CloudflareProvider: intake_hmac_secret not configured"},
           Case{kSecret, std::nullopt, "t",
                "CloudflareProvider::upload_verified_photo: photo IMG_0001.jpg has no manifest_json"},
           Case{kSecret, "{\"id\": }", "t", "manifest JSON parse: expected value at line 1 column 8"},
           Case{kSecret, "{} {}", "t", "manifest JSON parse: trailing characters at line 1 column 4"},
           Case{kSecret, "{}", "t\r\nX-Injected: 1",
                "The access token holds a control character and cannot be sent; sign in again."},
       }) {
    // The secret is part of the provider's configuration, so each case needs a provider of its
    // own.
    auto p = provider("https://acme.test", secret);
    EXPECT_EQ(error_of(p->upload_verified_photo(
                  {.tenant_id = "acme", .upload = photo(manifest), .id_token = core::Secret(token)})),
              outcome);
  }
  // Checked once after the loop, this covers all the cases together: each refusal came before the
  // network was used.
  EXPECT_TRUE(cloud().requests().empty());
}

}  // namespace
}  // namespace solvaro::backend::cloudflare
