// The storage client against the Cloud Storage and OAuth fakes, which check
// the assertion's signature with OpenSSL and the token on every call.
#include "solvaro/gcs/storage_client.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "crypto.hpp"
#include "solvaro/gcs/access_token.hpp"
#include "solvaro/gcs/credentials.hpp"
#include "../backend/transported_cloud.hpp"

namespace solvaro::gcs {
namespace {

constexpr std::string_view kEmail = "explorer@dev-proj.iam.gserviceaccount.com";
constexpr std::string_view kTokenUri = "https://oauth2.googleapis.com/token";

// A clock the test moves.
class SteppedClock final : public core::Clock {
 public:
  // The nanosecond part stays zero, so the time moves in whole seconds and a test can land exactly
  // on either side of an expiry limit.
  [[nodiscard]] core::Timestamp now() const override { return {seconds.load(), 0}; }
  // Starts at the machine's present time and then stands still until a test adds to it, so a slow
  // run does not change the token age the client works out.
  std::atomic<std::int64_t> seconds{std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()};
};

// dump() escapes the line breaks of the PEM text, which a JSON string may not hold raw. The token
// address is a parameter so that a test can try one that is not https.
std::string service_account_file(std::string_view email, std::string_view pem, std::string_view token_uri = kTokenUri) {
  return nlohmann::json{{"type", "service_account"}, {"client_email", email}, {"private_key", pem}, {"token_uri", token_uri}}
      .dump();
}

class StorageClientTest : public ::testing::Test {
 protected:
  // The key file has to be written after the account is added, because it carries the private key
  // made for that account. The bucket is entered twice, once with its project and once with its
  // contents.
  void SetUp() override {
    account_ = cloud().add_service_account(std::string(kEmail));
    cloud().with_world([](fakes::World& w) {
      w.bucket_projects["dev-bucket"] = "dev-proj";
      w.buckets["dev-bucket"]["a.txt"] =
          fakes::StoredObject{.bytes = "abc", .content_type = "text/plain", .updated = w.now_rfc3339()};
    });
    write_key(service_account_file(kEmail, account_.private_key_pem));
  }

  fakes::FakeCloud& cloud() { return transported_.cloud; }
  // The temporary stream is closed at the end of the statement, so the text is on disk before
  // open() reads it. Opening it empties the file first, so a second call replaces the earlier key.
  void write_key(const std::string& text) { std::ofstream(transported_.folder.path / "key.json") << text; }

  // The variables are looked up through a function, so the process's own environment plays no
  // part. That function answers one name with the key file's path and holds the path by value, so
  // it stays valid after this method returns.
  core::Result<std::shared_ptr<const StorageClient>> open() {
    const std::string key = (transported_.folder.path / "key.json").string();
    return StorageClient::open(
        [key](std::string_view name) -> std::optional<std::string> {
          if (name == "GOOGLE_APPLICATION_CREDENTIALS") return key;
          return std::nullopt;
        },
        clock_, core::net::ClientFactory());
  }

  std::size_t token_requests() {
    std::size_t count = 0;
    // The comparison adds 1 for a request to the token host and 0 for any other, counted from the
    // start of the test.
    for (const auto& request : cloud().requests()) count += request.host == "oauth2.googleapis.com";
    return count;
  }

  test_support::TransportedCloud transported_;
  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  fakes::ServiceAccount account_;
};

TEST_F(StorageClientTest, TheAssertionIsSignedForTheTokenAddress) {
  const auto key = parse_credentials(service_account_file(kEmail, account_.private_key_pem));
  ASSERT_TRUE(key) << key.error().message;
  // The issue time is passed in as a fixed number, so the claims below can be compared exactly.
  // std::get throws if the file was read as another kind of credentials.
  const auto assertion = service_account_assertion(std::get<ServiceAccountKey>(*key), 1'700'000'000);
  ASSERT_TRUE(assertion) << assertion.error().message;
  // The lambda returns its value by copy, so the public key can still be used once with_world has
  // returned.
  const auto public_key = fakes::read_public_key_pem(cloud().with_world([](fakes::World& w) {
    return w.service_accounts.at(std::string(kEmail));
  }));
  const auto claims = fakes::verify_jwt(public_key.get(), *assertion);
  ASSERT_TRUE(claims);
  // The expiry is the issue time plus 3,600 seconds: 1,700,000,000 becomes 1,700,003,600. The
  // whole object is compared, so an extra claim fails the test as surely as a missing one, while
  // the order of the keys does not matter.
  EXPECT_EQ(*claims, (nlohmann::json{{"iss", kEmail},
                                     {"scope", "https://www.googleapis.com/auth/devstorage.full_control"},
                                     {"aud", kTokenUri},
                                     {"iat", 1'700'000'000},
                                     {"exp", 1'700'003'600}}));
}

TEST_F(StorageClientTest, KeyFilesAreCheckedBeforeAnythingIsSent) {
  const auto ec_key = fakes::make_ec_key();
  // Each text has one fault that should be the first one met. The user credentials hold the id and
  // the secret so that the refresh token is what is lacking, and the last case is well-formed PEM
  // with an elliptic-curve key in place of an RSA one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([1])", "the credentials file is not a JSON object"},
      {R"({"client_email":"e"})", "the credentials file has no `type` text"},
      {R"({"type":"external_account"})", "credentials of type `external_account` are not supported"},
      {R"({"type":"authorized_user","client_id":"c","client_secret":"s"})",
       "the credentials file has no `refresh_token` text"},
      {service_account_file(kEmail, account_.private_key_pem, "http://oauth2.googleapis.com/token"),
       "the credentials file's `token_uri` is not an https address"},
      {service_account_file(kEmail, fakes::private_key_pem(ec_key.get())),
       "the credentials file's `private_key` is not an RSA key"},
  };
  for (const auto& [text, error] : cases) {
    write_key(text);
    const auto client = open();
    // A success is turned into the word "opened", which matches none of the expected errors, so a
    // file that is wrongly accepted fails here and its text is printed.
    EXPECT_EQ(client ? "opened" : client.error().message, error) << text;
  }
  // Checked after the loop, so the zero covers all six files: a bad one is refused before the
  // token host is called.
  EXPECT_EQ(token_requests(), 0u);
}

TEST_F(StorageClientTest, AGcloudUserSignsInWithItsRefreshToken) {
  cloud().with_world([](fakes::World& w) {
    w.oauth_clients["gcloud-client"] = fakes::OAuthClient{"gcloud-client", "gcloud-secret"};
    // The token holds a + and a /. In a form-encoded body a bare + reads back as a space, so the
    // sign-in depends on the value being escaped on its way out.
    w.user_refresh_tokens["1//refresh+token/x"] = "gcloud-client";
  });
  write_key(R"({"type":"authorized_user","client_id":"gcloud-client","client_secret":"gcloud-secret",)"
            R"("refresh_token":"1//refresh+token/x"})");
  const auto client = open();
  ASSERT_TRUE(client) << client.error().message;
  const auto buckets = (*client)->list_buckets("dev-proj");
  ASSERT_TRUE(buckets) << buckets.error().message;
  ASSERT_EQ(buckets->size(), 1u);
  EXPECT_EQ(buckets->front().name, "dev-bucket");

  // This token was not entered in the world, so the refusal comes from the token service. It shows
  // up as a failure of open(), which means the first token is fetched there and not at the first
  // storage call.
  write_key(R"({"type":"authorized_user","client_id":"gcloud-client","client_secret":"gcloud-secret",)"
            R"("refresh_token":"revoked"})");
  const auto refused = open();
  EXPECT_EQ(refused ? "opened" : refused.error().message, "400 Bad Request: Bad Request");
}

// Whatever road a refusal of the token takes (OAuth's description, the
// body's error, a plain text), its text is made as every failure text is:
// no NUL, no byte that is not UTF-8, and at most 1,024 bytes of the body.
TEST_F(StorageClientTest, TokenRefusalsShowTheBodyAsEveryFailureTextDoes) {
  const std::string replaced = "\xef\xbf\xbd";
  const fakes::Route token{"oauth2.googleapis.com", "/token", "POST"};
  // The long texts show the limit at work: "bad" is 3 bytes, the replacement mark 3, "grant" 5 and
  // the x's 1,010, which makes 1,021, and the ellipsis brings it to 1,024. A description that is
  // not text gives way to the error word. The plain text is built with its length, 11, because it
  // would otherwise stop at the NUL, and its last byte is no complete UTF-8 character.
  const std::vector<std::pair<fakes::Fault, std::string>> cases = {
      {fakes::Fault::status(400, R"({"error":"invalid_grant","error_description":"bad\u0000grant)" +
                                     std::string(2015, 'x') + R"("})"),
       "400 Bad Request: bad" + replaced + "grant" + std::string(1010, 'x') + "\u2026"},
      {fakes::Fault::status(400, R"({"error":"invalid_grant","error_description":"Token\u0000revoked."})"),
       "400 Bad Request: Token" + replaced + "revoked."},
      {fakes::Fault::status(401, R"({"error":"invalid_client","error_description":7})"),
       "401 Unauthorized: invalid_client"},
      {fakes::Fault::status(500, R"({"error":{"message":"busy\u0000)" + std::string(2020, 'y') + R"("}})"),
       "500 Internal Server Error: busy" + replaced + std::string(1014, 'y') + "\u2026"},
      {fakes::Fault::status(403, std::string("denied\0caf\xe9", 11)),
       "403 Forbidden: denied" + replaced + "caf" + replaced},
      {fakes::Fault::status(503, "<html>busy</html>"), "503 Service Unavailable: no details"},
  };
  for (const auto& [fault, error] : cases) {
    // The fault must be queued before open(), which is what asks for the token. The key file is
    // still the good one from SetUp, so the queued reply is the reason for the refusal.
    cloud().push_fault(token, fault);
    const auto refused = open();
    EXPECT_EQ(refused ? "opened" : refused.error().message, error);
  }
}

TEST_F(StorageClientTest, ATokenIsReusedUntilAMinuteBeforeItsEnd) {
  const auto client = open();
  ASSERT_TRUE(client) << client.error().message;
  ASSERT_TRUE((*client)->download("dev-bucket", "a.txt"));
  EXPECT_EQ(token_requests(), 1u);
  // The token is counted as lasting 3,599 seconds. After 3,538 of them 61 are left, so the old one
  // still serves; one second more leaves 60, and the next download fetches a new one.
  clock_->seconds += 3599 - 61;
  ASSERT_TRUE((*client)->download("dev-bucket", "a.txt"));
  EXPECT_EQ(token_requests(), 1u);
  clock_->seconds += 1;
  const auto bytes = (*client)->download("dev-bucket", "a.txt");
  ASSERT_TRUE(bytes) << bytes.error().message;
  EXPECT_EQ(*bytes, "abc");
  EXPECT_EQ(token_requests(), 2u);
}

TEST_F(StorageClientTest, RepliesThatCannotBeReadFailWithoutShowingTheToken) {
  const auto client = open();
  ASSERT_TRUE(client) << client.error().message;
  // Read after open(), which has put a token in the world; before that the map could be empty and
  // begin() could not be read. The 403 case below plants this token in the service's message to
  // show that it comes out as ***.
  const std::string token = cloud().with_world([](fakes::World& w) { return w.storage_tokens.begin()->first; });
  const fakes::Route listing{"storage.googleapis.com", "/storage/v1/b/dev-bucket/o", "GET"};
  // Sizes must arrive as text holding a number that is not negative, so a bare 3 fails at column
  // 30, where it stands, and "-3" fails later with a message of its own.
  const std::vector<std::pair<fakes::Fault, std::string>> cases = {
      {fakes::Fault::status(200, "<html>busy</html>"),
       "the service's reply could not be read: expected value at line 1 column 1"},
      {fakes::Fault::status(200, R"({"items":[{"name":"a","size":3}]})"),
       "the service's reply could not be read: invalid type: integer `3`, expected a string at line 1 column 30"},
      {fakes::Fault::status(200, R"({"items":[{"name":"a","size":"-3"}]})"),
       "the service's reply holds an object size that is not a number"},
      {fakes::Fault::status(200, R"({"items":[{"name":"a","size":"3","updated":"yesterday"}]})"),
       "the service's reply holds a time that is not RFC 3339"},
      {fakes::Fault::status(403, R"({"error":{"code":403,"message":"Bearer )" + token + R"( may not list"}})"),
       "403 Forbidden: Bearer *** may not list"},
      {fakes::Fault::status(503, ""), "503 Service Unavailable: no details"},
  };
  for (const auto& [fault, error] : cases) {
    cloud().push_fault(listing, fault);
    // A queued fault answers one request. If the client tried again after the 503, it would get
    // the real listing and the result would be "listed".
    const auto page = (*client)->list_objects("dev-bucket", {});
    EXPECT_EQ(page ? "listed" : page.error().message, error);
  }
  // With the faults used up, the same client lists normally, so unreadable replies have not spoilt
  // it. The size 3 is the length of "abc".
  const auto page = (*client)->list_objects("dev-bucket", {.max_results = 1});
  ASSERT_TRUE(page) << page.error().message;
  ASSERT_EQ(page->objects.size(), 1u);
  EXPECT_EQ(page->objects[0].size, 3);
  EXPECT_EQ(page->objects[0].content_type, "text/plain");
}

}  // namespace
}  // namespace solvaro::gcs
