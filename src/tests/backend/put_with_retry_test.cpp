/*
 * Checks the upload of one photo to a signed storage address: how long an attempt may take, which
 * failures are tried again and what is reported. The fixture signs an address in the fake cloud,
 * queues faults for the PUTs sent to it and calls put_with_retry with a wait callback that records
 * seconds without sleeping. Tests then compare the recorded waits, the warnings, the number of
 * requests and the bytes in the bucket.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "firestore_fixture.hpp"
#include "services.hpp"
#include "solvaro/backend/firebase/put_with_retry.hpp"

namespace solvaro::backend::firebase {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using std::chrono::seconds;

// The rule is 30 s plus bytes / 32'768 rounded down, capped at 600. So 32'767 bytes add nothing
// and 32'768 add one second. The cap is met exactly at 570 whole steps, 18'677'760 bytes; one byte
// less gives 599.
TEST(PutTimeout, GrowsASecondPerWhole32KiBUpTo600) {
  const std::pair<std::size_t, long> cases[] = {
      {0, 30},           {32'767, 30},        {32'768, 31},          {65'536, 32},
      {18'677'759, 599}, {18'677'760, 600},   {std::size_t(1) << 40, 600},
  };
  for (const auto& [bytes, timeout] : cases) EXPECT_EQ(put_timeout(bytes), seconds(timeout)) << bytes;
}

class PutWithRetry : public FirestoreFixture {
 protected:
  // Both constants name the same object, with and without the host. They must change together, or
  // the faults would miss the address that SetUp signs.
  static constexpr std::string_view kObject = "storage.googleapis.com/acme-prod.firebasestorage.app/photos/p1.jpg";
  static constexpr std::string_view kRoute = "/acme-prod.firebasestorage.app/photos/p1.jpg";

  void SetUp() override {
    FirestoreFixture::SetUp();
    url_ = cloud_.with_world([](fakes::World& w) { return fakes::sign_upload_url(w, kObject, "image/jpeg"); });
  }
  // Faults are used up one per PUT in the order they were pushed. Once none are left, the fake
  // store accepts the upload.
  void fault(fakes::Fault f) { cloud_.push_fault({"storage.googleapis.com", std::string(kRoute), "PUT"}, std::move(f)); }
  core::Result<void> put(std::string_view url) {
    return put_with_retry(client_, url, "image/jpeg", image_, "photo p1",
                          [this](seconds wait) { waits_.push_back(wait.count()); }, warn_);
  }
  // Gives nullopt when nothing was stored, which keeps a failed upload apart from one that stored
  // an empty body.
  std::optional<std::string> stored() {
    return cloud_.with_world([](fakes::World& w) -> std::optional<std::string> {
      const auto& bucket = w.buckets["acme-prod.firebasestorage.app"];
      const auto it = bucket.find("photos/p1.jpg");
      if (it == bucket.end()) return std::nullopt;
      return it->second.bytes;
    });
  }
  std::size_t attempts() const { return requests_to("storage.googleapis.com").size(); }

  std::string url_;
  // The NUL near the end guards against treating the body as a C string: such an upload would lose
  // "end" and differ from image_. The first part needs its explicit length for no such reason, but
  // the NUL is added by count because a literal would stop at it.
  std::string image_ = std::string("\xFF\xD8\xFF", 3) + std::string(70'000, 'j') + std::string(1, '\0') + "end";
  std::vector<long> waits_;
  std::ostringstream warn_;
};

TEST_F(PutWithRetry, SendsTheBytesWithTheirTypeAndNoToken) {
  ASSERT_TRUE(put(url_)) << warn_.str();
  EXPECT_EQ(stored(), image_);
  const auto sent = requests_to("storage.googleapis.com");
  ASSERT_EQ(sent.size(), 1U);
  const fakes::FakeRequest head{.headers = sent[0].headers};
  EXPECT_EQ(head.header("Content-Type"), "image/jpeg");
  // The signed address itself grants the upload, so no sign-in token may go along with it.
  EXPECT_FALSE(head.header("Authorization"));
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(warn_.str(), "");
}

TEST_F(PutWithRetry, ABusyStoreGetsTwoMoreTriesAfter2And6Seconds) {
  for (int i = 0; i < 3; ++i) fault(fakes::Fault::status(503, "busy " + std::to_string(i)));
  auto result = put(url_);
  ASSERT_FALSE(result);
  // The error quotes the last reply, "busy 2". The two earlier replies appear in the warnings,
  // which are written when another try follows.
  EXPECT_EQ(result.error().message, "Firebase Storage upload of photo p1 failed (503 Service Unavailable): busy 2");
  EXPECT_EQ(waits_, (std::vector<long>{2, 6}));
  EXPECT_EQ(warn_.str(),
            "⚠️ Firebase Storage upload of photo p1 failed (503 Service Unavailable): busy 0 — retrying in 2s\n"
            "⚠️ Firebase Storage upload of photo p1 failed (503 Service Unavailable): busy 1 — retrying in 6s\n");
  EXPECT_EQ(attempts(), 3U);
  EXPECT_FALSE(stored());
}

TEST_F(PutWithRetry, ARateLimitThenSuccessWaitsOnce) {
  fault(fakes::Fault::status(429, "slow down"));
  ASSERT_TRUE(put(url_));
  EXPECT_EQ(waits_, (std::vector<long>{2}));
  EXPECT_EQ(stored(), image_) << "every attempt sends the whole body";
}

TEST_F(PutWithRetry, OnlyTransientStatusesAreTriedAgain) {
  const std::pair<int, std::size_t> cases[] = {{408, 3}, {500, 3}, {599, 3}, {404, 1}, {400, 1},
                                               {401, 1}, {403, 1}, {302, 1}, {499, 1}};
  // Exactly as many faults are queued as tries are expected. One try too many would find no fault,
  // succeed and trip the ASSERT_FALSE; one too few would show in attempts(). Requests and waits
  // are cleared per case, while warn_ keeps growing and is read after the loop.
  for (const auto& [status, tries] : cases) {
    cloud_.clear_requests();
    waits_.clear();
    for (std::size_t i = 0; i < tries; ++i) fault(fakes::Fault::status(status, "no"));
    auto result = put(url_);
    ASSERT_FALSE(result) << status;
    EXPECT_THAT(result.error().message, StartsWith("Firebase Storage upload of photo p1 failed (" + std::to_string(status)));
    EXPECT_EQ(attempts(), tries) << status;
    // Waits fall between tries, so 3 tries make 2 waits and a final status makes none.
    EXPECT_EQ(waits_.size(), tries - 1) << status;
  }
  // 599 has no standard reason phrase, so a placeholder takes its place in the message.
  EXPECT_THAT(warn_.str(), HasSubstr("failed (599 <unknown status code>): no — retrying in 6s\n"));
}

TEST_F(PutWithRetry, NotFoundIsFinalWithTheReplyBody) {
  fault(fakes::Fault::status(404, "<Error>NoSuchBucket</Error>"));
  auto result = put(url_);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message,
            "Firebase Storage upload of photo p1 failed (404 Not Found): <Error>NoSuchBucket</Error>");
  EXPECT_EQ(attempts(), 1U);
  EXPECT_TRUE(waits_.empty());
}

TEST_F(PutWithRetry, ADroppedConnectionIsTriedAgainAMalformedAddressIsNot) {
  fault(fakes::Fault::drop());
  ASSERT_TRUE(put(url_)) << warn_.str();
  EXPECT_EQ(waits_, (std::vector<long>{2}));
  // No reply arrived, so the text has no status in brackets, unlike the failures above.
  EXPECT_THAT(warn_.str(), StartsWith("⚠️ Firebase Storage upload of photo p1 failed: "));
  EXPECT_EQ(stored(), image_);

  // Drops the 2 s wait of the first half, so the last check speaks for the malformed addresses
  // alone.
  waits_.clear();
  for (const char* address : {"not an address", "ftp://storage.googleapis.com/x", "https://"}) {
    auto result = put(address);
    ASSERT_FALSE(result) << address;
    EXPECT_THAT(result.error().message, StartsWith("Firebase Storage upload of photo p1 failed: ")) << address;
  }
  EXPECT_TRUE(waits_.empty());
}

}  // namespace
}  // namespace solvaro::backend::firebase
