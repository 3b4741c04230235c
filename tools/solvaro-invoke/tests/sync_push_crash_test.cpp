// The push killed mid-way through the real program against the loopback
// Firebase fakes: a restart and a new push leave one object per photo, and
// a photo whose upload never began is sent once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "sign_in_fixture.hpp"

namespace solvaro::testing {
namespace {

using ::testing::ElementsAre;

// Must be the bucket the program uploads to: under another name the lookup in photo_objects would
// find no objects and the list would be empty.
constexpr std::string_view kBucket = "acme-prod.firebasestorage.app";
// An empty path matches any object, so the fault catches the photo's PUT without knowing its name.
const fakes::Route kBucketPut{"storage.googleapis.com", "", "PUT"};
const fakes::Route kSigning{"evidence.acme.test", "/api/solvaro/upload-urls", ""};

// Each test stores a photo, starts a push it can stop at a chosen request, kills the program there
// and pushes again. The database and the stored file outlive the kill; the fake's request log and
// bucket show what was sent before and after it.
class SyncPushCrash : public SignInInvoke {
 protected:
  void SetUp() override {
    SignInInvoke::SetUp();
    cloud().with_world([](fakes::World& w) { w.buckets.clear(); });
    // Set before run_lines, which writes the registry the program reads this address from.
    std::get<FirebaseConfig>(companies[0].backend_config).evidence_api_base = "https://evidence.acme.test";
    run_lines({});  // the registry and the database
    // The lifetime must cover the killed push, the waits of up to a minute and the second push
    // with the same session file.
    write_session("acme", cloud().id_token("acme-prod", "u1", std::chrono::hours(24)));
  }

  std::vector<std::string> as_acme() const { return {"--session", (root_ / "acme.session").string()}; }

  // A job photo stored by the program; its manifest id.
  std::string store_photo() {
    const std::string png = slurp(std::string(TEST_SOURCE_DIR) + "/../../src/tests/media/tiny.png");
    const nlohmann::json args{{"fileData", core::base64_encode(png, core::kBase64Standard)},
                              {"originalFilename", "a.png"},
                              {"input", {{"file_type", "photo"}, {"job_id", "J1"}, {"phase", "pre_install"}}}};
    Ran ran = run(as_acme(), request("upload_media_file_base64", args) + "\n");
    const nlohmann::json stored = ok_of(ran.out);
    // The manifest lies beside the photo under the same name plus ".json". Parsing without
    // exceptions turns a missing or broken one into a failed expectation that prints the program's
    // output, and the caller then gets an empty id.
    const auto manifest = nlohmann::json::parse(
        slurp(data() / "media" / (stored.value("file_path", std::string()) + ".json")), nullptr, false);
    EXPECT_TRUE(manifest.is_object() && manifest.contains("id")) << ran.out << ran.err;
    return manifest.is_object() ? manifest.value("id", std::string()) : std::string();
  }

  // Starts a push in line mode and leaves the program running.
  pid_t start_push() const {
    // Returns while the push is still running, so the caller has to end and reap the child with
    // kill_hard.
    const pid_t child = start(as_acme(), request("sync_to_cloud", nlohmann::json::object()) + "\n", data());
    EXPECT_GT(child, 0);
    return child;
  }
  // SIGKILL cannot be caught, so the program gets no chance to tidy up or record anything. Waiting
  // for the child makes sure it is gone before the next push opens the same database.
  static void kill_hard(pid_t child) {
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  // A push run to its answer; its "ok" value.
  nlohmann::json push() {
    Ran ran = run(as_acme(), request("sync_to_cloud", nlohmann::json::object()) + "\n");
    return ok_of(ran.out);
  }

  // Counts requests, not stored objects: a PUT whose reply never reached the program counts as
  // well. The suffix is ".jpg" although the photo was handed in as a PNG.
  std::size_t photo_puts() {
    std::size_t count = 0;
    for (const auto& r : cloud().requests()) count += r.method == "PUT" && r.path.ends_with(".jpg") ? 1 : 0;
    return count;
  }
  std::vector<std::string> photo_objects() {
    // The names are copied out because the world may only be used inside the callback.
    return cloud().with_world([](fakes::World& w) {
      std::vector<std::string> names;
      for (const auto& [name, object] : w.buckets[std::string(kBucket)]) {
        if (name.ends_with(".jpg")) names.push_back(name);
      }
      return names;
    });
  }
};

TEST_F(SyncPushCrash, AKillWhileTheBucketHoldsAStoredPhotoEndsWithOneObjectAfterTheNextPush) {
  const std::string manifest_id = store_photo();
  ASSERT_FALSE(manifest_id.empty());
  // The fake stores the object and then withholds its reply, so the bucket has the photo while the
  // program cannot know it.
  cloud().push_fault(kBucketPut, fakes::Fault::hold_after_store());

  const pid_t child = start_push();
  // Killing before the PUT is held could stop the program ahead of the upload, which is the other
  // test's case.
  ASSERT_TRUE(cloud().wait_for_held(1, std::chrono::seconds(60)));
  kill_hard(child);
  // The upload was never recorded, and that is why the next push sends the photo again.
  EXPECT_THAT(rows("SELECT uploaded_at IS NULL FROM media_files"), ElementsAre("1"));

  EXPECT_EQ(push().value("uploaded", -1), 1);
  // Two PUTs but one object: the name is built from the manifest id, so the second upload lands on
  // the first instead of beside it.
  EXPECT_EQ(photo_puts(), 2u);
  EXPECT_THAT(photo_objects(), ElementsAre("uploads/J1/pre_install/" + manifest_id + ".jpg"));
  EXPECT_THAT(rows("SELECT uploaded_at IS NOT NULL FROM media_files"), ElementsAre("1"));
}

TEST_F(SyncPushCrash, AKillBeforeTheFirstByteOfThePhotoSendsItOnceInAll) {
  const std::string manifest_id = store_photo();
  ASSERT_FALSE(manifest_id.empty());
  // The signing request is held, so no photo byte has left the program.
  std::mutex mutex;
  // The fake calls the hook while this thread waits, so the flag needs the mutex and the condition
  // variable to cross over.
  std::condition_variable arrived;
  bool signing = false;
  // The hook refers to locals of this test and must be in place before the push starts, or the
  // signing request could pass unnoticed.
  cloud().on_request([&](const fakes::LoggedRequest& r) {
    if (r.path != kSigning.path) return;
    std::lock_guard lock(mutex);
    signing = true;
    arrived.notify_all();
  });
  // Far longer than the test's own wait, so the signing reply cannot arrive before the kill.
  cloud().push_fault(kSigning, fakes::Fault::wait(std::chrono::hours(24)));

  const pid_t child = start_push();
  {
    std::unique_lock lock(mutex);
    // The predicate covers a request that arrived before the wait began, as well as a wake-up
    // without one.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(60), [&] { return signing; }));
  }
  // Taken off before the second push, whose signing request would otherwise run it again.
  cloud().on_request({});
  kill_hard(child);
  EXPECT_EQ(photo_puts(), 0u);

  // The wait was spent on the first signing request, so this one is answered at once.
  EXPECT_EQ(push().value("uploaded", -1), 1);
  // One PUT over both runs: the killed push left nothing to overwrite, unlike the case above with
  // its two.
  EXPECT_EQ(photo_puts(), 1u);
  EXPECT_THAT(photo_objects(), ElementsAre("uploads/J1/pre_install/" + manifest_id + ".jpg"));
  EXPECT_THAT(rows("SELECT uploaded_at IS NOT NULL FROM media_files"), ElementsAre("1"));
}

}  // namespace
}  // namespace solvaro::testing
