// The push against the loopback fakes of the Firebase upload road, with
// faults scripted on the signing service and the bucket.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../backend/transported_cloud.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "sync_engine_fixture.hpp"

namespace solvaro::testing {
namespace {

using ::testing::HasSubstr;

// The provider is given only the project id, not a bucket name, so this has to stay in step with
// the "acme-prod" of SetUp; otherwise photo_objects() looks into a bucket nobody writes to.
constexpr std::string_view kBucket = "acme-prod.firebasestorage.app";

// Faults are queued on the fake cloud, push() then runs the engine through the real Firebase
// provider, and the requests and stored objects are counted afterwards. Only the far end is faked,
// so the provider's own retries show up in the counts.
class FirebaseUploadFaults : public SyncEngineTest {
 protected:
  void SetUp() override {
    SyncEngineTest::SetUp();
    // The project and its user have to exist before id_token() is asked for a token in their name.
    fake().add_project("acme-prod", "key-1");
    fake().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw"});
    // The sleep does nothing, so waits between tries, such as a Retry-After of one second, cost
    // the test no time.
    auto built = backend::firebase::new_firebase_provider(
        {.api_key = "key-1", .project_id = "acme-prod", .evidence_api_base = "https://evidence.acme.test"},
        library_.clock, {&out_, &err_}, {.throttle = &throttle_, .sleep = [](std::chrono::milliseconds) {}});
    ASSERT_TRUE(built) << built.error().message;
    sign_in_as("t1", 3600, std::nullopt, fake().id_token("acme-prod", "u1"));
    ASSERT_TRUE(set_backend(*state_, "t1", std::shared_ptr<BackendProvider>(*std::move(built))));
  }

  // The provider's connections go before the fakes stop.
  void TearDown() override {
    // state_ belongs to the base fixture and outlives the members of this class, so the provider
    // is taken out of it while the throttle_ it points to still exists.
    ASSERT_TRUE(clear_backend(*state_));
    SyncEngineTest::TearDown();
  }

  fakes::FakeCloud& fake() { return transported_.cloud; }
  // Photo PUTs that reached the bucket's host, and the photos it keeps.
  std::size_t photo_puts() {
    // Counts tries, not successes: a PUT that was answered 500 or dropped is in the fake's request
    // list too.
    std::size_t count = 0;
    for (const auto& r : fake().requests()) count += r.method == "PUT" && r.path.ends_with(".jpg") ? 1 : 0;
    return count;
  }
  std::vector<std::string> photo_objects() {
    return fake().with_world([](fakes::World& w) {
      std::vector<std::string> names;
      // The [] makes an empty bucket where none exists, so a push that stored nothing gives an
      // empty list, not an error.
      for (const auto& [name, object] : w.buckets[std::string(kBucket)]) {
        if (name.ends_with(".jpg")) names.push_back(name);
      }
      return names;
    });
  }

  test_support::TransportedCloud transported_;
  backend::firebase::UploadUrlsThrottle throttle_;
};

TEST_F(FirebaseUploadFaults, EachFaultEndsAsThePushPromisesAndTwoPushesLeaveOneObject) {
  // The bucket's path is left empty because the object's name is made during the push and can't be
  // written here.
  const fakes::Route bucket{"storage.googleapis.com", "", "PUT"};
  const fakes::Route signing{"evidence.acme.test", "/api/solvaro/upload-urls", ""};
  struct Case {
    std::string name;
    std::vector<std::pair<fakes::Route, fakes::Fault>> faults;
    std::string first_error;  // part of the first push's last_error; empty: the first push uploads
    std::size_t puts;         // photo PUTs over both pushes
  };
  // Three 500s use up the first push's tries and the second push adds one PUT, which makes 4. A
  // reset is retried within the same push, hence 2. Three 429s end the first push before it has a
  // URL to send to, so only the second push's PUT counts. A reply lost after storing costs 2 PUTs
  // but leaves one object, because the retry writes to the same name.
  const std::vector<Case> cases{
      {"the bucket answers 500 three times", {{bucket, fakes::Fault::status(500)}, {bucket, fakes::Fault::status(500)},
                                              {bucket, fakes::Fault::status(500)}},
       "failed (500 Internal Server Error)", 4},
      {"the bucket resets before the body once", {{bucket, fakes::Fault::drop()}}, "", 2},
      {"the signing service rate-limits",
       {{signing, fakes::Fault::status(429, "", {{"Retry-After", "1"}})},
        {signing, fakes::Fault::status(429, "", {{"Retry-After", "1"}})},
        {signing, fakes::Fault::status(429, "", {{"Retry-After", "1"}})}},
       "The upload service is busy. 1 item(s) are still on this device", 1},
      {"the bucket stores, then drops its reply", {{bucket, fakes::Fault::drop_after_store()}}, "", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sql("DELETE FROM sync_queue; PRAGMA foreign_keys = OFF; DELETE FROM media_files; PRAGMA foreign_keys = ON;");
    fake().with_world([](fakes::World& w) { w.buckets.clear(); });
    fake().clear_requests();
    photos_ = 0;
    photo();
    for (const auto& [route, fault] : c.faults) fake().push_fault(route, fault);

    auto first = push();
    ASSERT_TRUE(first) << first.error().message;
    // A case without an expected error gets no second push, so its PUT count shows the retries
    // inside the first push alone.
    if (c.first_error.empty()) {
      EXPECT_EQ(first->uploaded, 1) << first->last_error.value_or("");
    } else {
      EXPECT_EQ(first->uploaded, 0);
      EXPECT_THAT(first->last_error.value_or(""), HasSubstr(c.first_error));
      auto second = push();
      ASSERT_TRUE(second);
      EXPECT_EQ(second->uploaded, 1) << second->last_error.value_or("");
    }
    EXPECT_EQ(photo_puts(), c.puts);
    EXPECT_EQ(photo_objects().size(), 1u);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM media_files WHERE uploaded_at IS NOT NULL"), std::vector<std::string>{"1"});
  }
}

TEST_F(FirebaseUploadFaults, ARefusedJobSendsNothingUntilItsRefusalIsLifted) {
  photo();
  photo();
  // One scripted refusal stands against two photos, and still neither of them is sent.
  fake().push_fault({"evidence.acme.test", "/api/solvaro/upload-urls", ""},
                    fakes::Fault::status(403, R"({"error":"Job is closed"})"));
  auto refused = push();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->last_error, "Upload refused: Job is closed");
  EXPECT_EQ(photo_puts(), 0u);
  // The only fault is spent by now, so it is the upload_refused mark in media_files that holds the
  // photos back, not the service.
  EXPECT_EQ(push()->uploaded, 0);  // refused photos are not queued again

  sql("UPDATE media_files SET upload_refused = NULL");
  auto lifted = push();
  ASSERT_TRUE(lifted);
  EXPECT_EQ(lifted->uploaded, 2);
  EXPECT_EQ(photo_puts(), 2u);
  EXPECT_EQ(photo_objects().size(), 2u);
}

}  // namespace
}  // namespace solvaro::testing

namespace solvaro::testing {
namespace {

// The Cloudflare company's own service takes the photo in one signed post.
class CloudflareUploadFaults : public SyncEngineTest {
 protected:
  void SetUp() override {
    SyncEngineTest::SetUp();
    // The host and the secret are the same as in the CloudflareConfig below, and the tenant has to
    // be there before authenticate() signs its user in.
    transported_.cloud.with_world([](fakes::World& w) {
      fakes::CloudflareTenant tenant{.host = "acme.test", .secret = "s3cret"};
      tenant.users["ann@acme.test"] = fakes::CloudflareUser{"cf-u1", "pw", "engineer"};
      w.cloudflare[tenant.host] = tenant;
    });
    auto built = backend::cloudflare::new_cloudflare_provider(
        CloudflareConfig{"https://acme.test", "configured-site", "s3cret"}, library_.clock, [](std::string_view) {});
    ASSERT_TRUE(built) << built.error().message;
    std::shared_ptr<BackendProvider> provider(*std::move(built));
    auto session =
        provider->authenticate({.email = "ann@acme.test", .password = core::Secret("pw"), .tenant_id = "t1"});
    ASSERT_TRUE(session) << session.error().message;
    sign_in_as("t1", 3600, std::nullopt, std::string(session->access_token.reveal()));
    ASSERT_TRUE(set_backend(*state_, "t1", provider));
  }
  void TearDown() override {
    ASSERT_TRUE(clear_backend(*state_));
    SyncEngineTest::TearDown();
  }
  // The manifest ids of the photos the service took in, one per intake.
  std::vector<std::string> intakes() {
    // An intake is listed even when its reply was dropped, which is what lets the test see both
    // sends. at() throws for an unknown tenant, so a wrong host can't pass for "no intakes".
    return transported_.cloud.with_world([](fakes::World& w) {
      std::vector<std::string> ids;
      for (const auto& intake : w.cloudflare.at("acme.test").intakes) ids.push_back(intake.body["manifest"]["id"]);
      return ids;
    });
  }

  test_support::TransportedCloud transported_{{"acme.test"}};
};

TEST_F(CloudflareUploadFaults, AnIntakeWhoseReplyIsLostIsSentAgainUnderTheSameManifest) {
  photo();
  transported_.cloud.push_fault({"acme.test", "/api/solvaro/photo-intake", "POST"}, fakes::Fault::drop_after_store());
  // The lost reply is noticed by the client's own retry on a reused
  // connection, or else by the next push: either way the photo goes again.
  int uploaded = 0;
  // Stops at the first push that uploads, so `uploaded` is that push's count and not a sum. If the
  // client retries by itself, one push is enough; otherwise the first reports 0 and the second 1.
  for (int pushes = 0; pushes < 2 && uploaded == 0; ++pushes) {
    auto status = push();
    ASSERT_TRUE(status);
    uploaded = status->uploaded;
  }
  EXPECT_EQ(uploaded, 1);
  EXPECT_THAT(rows("SELECT uploaded_at IS NOT NULL FROM media_files"), ::testing::ElementsAre("1"));
  const auto ids = intakes();
  ASSERT_EQ(ids.size(), 2u);  // sent twice ...
  EXPECT_EQ(ids[0], ids[1]);  // ... as one photo
}

}  // namespace
}  // namespace solvaro::testing
