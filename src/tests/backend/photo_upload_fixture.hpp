// The Firebase company of firebase_fixture.hpp sending photos: a provider
// whose clock moves only when it waits, with its own signing throttle, so a
// test sees every wait without waiting; a photo with its manifest; and what
// reached the bucket.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "firebase_fixture.hpp"

namespace solvaro::backend::firebase {

// The bucket stored() and stored_count() look in; an object put in another bucket doesn't show up
// in either.
inline constexpr std::string_view kBucket = "acme-prod.firebasestorage.app";
inline constexpr std::string_view kManifest = R"({"id":"m-1","version":1})";

// Stands still until something waits on it; every wait moves it on.
class WaitingClock final : public core::Clock {
 public:
  // One mutex guards the time and the list of waits, so a provider working on several threads and
  // the test body can share the clock.
  explicit WaitingClock(core::Timestamp start) : now_(start) {}
  [[nodiscard]] core::Timestamp now() const override {
    std::lock_guard hold(lock_);
    return now_;
  }
  void wait(std::chrono::milliseconds d) {
    std::lock_guard hold(lock_);
    waits_.push_back(d);
    // Whole seconds are carried over so that nanos stays below one second. From 10:00:00.500 a
    // wait of 600 ms sums to 1'100'000'000 ns, which adds 1 to the seconds and leaves 100'000'000.
    // The sum is 64-bit because a few seconds in nanoseconds don't fit in 32 bits. The wait must
    // not be negative.
    const auto nanos = std::int64_t{now_.nanos} + std::chrono::nanoseconds(d).count();
    now_.seconds += nanos / 1'000'000'000;
    now_.nanos = static_cast<std::uint32_t>(nanos % 1'000'000'000);
  }
  // Lets time pass without adding to waits_, so a test can age something and still compare the
  // exact list of waits.
  void advance(std::chrono::seconds d) {
    std::lock_guard hold(lock_);
    now_.seconds += d.count();
  }
  std::vector<std::chrono::milliseconds> waits() const {
    std::lock_guard hold(lock_);
    return waits_;
  }

 private:
  mutable std::mutex lock_;
  core::Timestamp now_;
  std::vector<std::chrono::milliseconds> waits_;
};

class PhotoUploadTest : public FirebaseTest {
 protected:
  // The base set-up runs first. Emptying the buckets makes stored_count() start from zero. If the
  // build fails, the ASSERT ends SetUp and GoogleTest skips the test body, so uploader() isn't
  // used while null.
  void SetUp() override {
    FirebaseTest::SetUp();
    cloud().with_world([](fakes::World& w) { w.buckets.clear(); });
    auto built = new_firebase_provider({.api_key = std::string(kKey),
                                        .project_id = "acme-prod",
                                        .evidence_api_base = "https://evidence.acme.test"},
                                       clock_, {&out_, &err_},
                                       {.throttle = &throttle_, .sleep = [this](auto d) { clock_->wait(d); }});
    ASSERT_TRUE(built) << built.error().message;
    uploader_ = *std::move(built);
  }

  const FirebaseProvider& uploader() const { return *uploader_; }
  std::vector<std::chrono::milliseconds> waits() const { return clock_->waits(); }

  // The space after \xE0 matters: a hex escape runs on through hex digits, so an "a" right behind
  // it would join the byte.
  static VerifiedPhotoUpload photo(std::string image = "\xFF\xD8\xFF\xE0 a camera photo") {
    return {.image = std::vector<std::uint8_t>(image.begin(), image.end()),
            .filename = "IMG_0001.jpg",
            .job_id = "J-7",
            .uploaded_at = "2025-03-07T10:00:00+00:00",
            .uploaded_by = "u1",
            .pre_validation = {.scene_description = "boiler", .analyzed_at = "2025-03-07T09:59:00+00:00",
                               .model_used = "none", .confidence = 0.9, .is_valid = true},
            .manifest_json = std::string(kManifest),
            .phase = PhotoPhase::mid_install};
  }

  // Answers a copy taken inside with_world, so it stays valid when the world changes later. A
  // missing bucket is created empty by the lookup and reads as nullopt, like a missing object.
  static std::optional<fakes::StoredObject> stored(const std::string& name) {
    return cloud().with_world([&](fakes::World& w) -> std::optional<fakes::StoredObject> {
      const auto& objects = w.buckets[std::string(kBucket)];
      const auto it = objects.find(name);
      if (it == objects.end()) return std::nullopt;
      return it->second;
    });
  }
  static std::size_t stored_count() {
    return cloud().with_world([](fakes::World& w) { return w.buckets[std::string(kBucket)].size(); });
  }
  // The hosts and methods the fakes saw, in order: "POST evidence.acme.test".
  static std::vector<std::string> traffic() {
    std::vector<std::string> seen;
    for (const auto& r : cloud().requests()) seen.push_back(r.method + " " + r.host);
    return seen;
  }

  // Declaration order counts: uploader_ comes last and so is destroyed first, while the throttle
  // it points to and the clock its sleep callback reaches through this still exist.
  std::shared_ptr<WaitingClock> clock_ = std::make_shared<WaitingClock>(kNow);
  UploadUrlsThrottle throttle_;
  std::unique_ptr<FirebaseProvider> uploader_;
};

}  // namespace solvaro::backend::firebase
