// The push over a real application state in a fresh folder: photos stored
// by the media library, a signed-in session, and a provider of this test
// whose uploads the test scripts (or a real one over the loopback fakes).
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../media/media_fixture.hpp"
#include "scripted_provider.hpp"
#include "core/base/base64.hpp"
#include "solvaro/command/background.hpp"
#include "solvaro/media/upload_commands.hpp"
#include "solvaro/sync_engine/sync_push.hpp"
#include "../media/test_images.hpp"

namespace solvaro::testing {

class SyncEngineTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    provider_ = std::make_shared<ScriptedProvider>();
    sign_in_as("t1");
    engine_ = std::make_unique<sync::SyncEngine>(sync::SyncEngine{
        .db = state_->db,
        .sign_in = auth::SignInState{.app_data_dir = dir(),
                                     .session = state_->session,
                                     .offline_identity = state_->offline_identity,
                                     .registry = state_->registry,
                                     .backend = state_->backend,
                                     .clock = library_.clock,
                                     .out = &out_,
                                     .err = &err_},
        .data_folder = dir(),
        .pushes = std::make_shared<sync::PushLedger>(
            [this](std::function<void()> work) { background_.post(std::move(work)); })});
  }
  void TearDown() override { background_.join(); }

  // Signs in to `tenant` with a token valid for `lifetime` seconds, and
  // makes the scripted provider its back end.
  void sign_in_as(const std::string& tenant, std::int64_t lifetime = 3600,
                  std::optional<std::string> refresh = std::nullopt, const std::string& token = "tok-1") {
    sign_in(tenant);
    {
      auto slot = state_->session->write();
      ASSERT_TRUE(slot);
      (**slot)->access_token = core::Secret(token);
      (**slot)->token_expires_at = kNowSeconds + lifetime;
      (**slot)->refresh_token = refresh ? std::optional(core::Secret(*refresh)) : std::nullopt;
    }
    ASSERT_TRUE(set_backend(*state_, tenant, provider_));
  }

  // A job photo stored and queued the way the page stores one.
  MediaFile photo(const std::string& job = "J1", const std::string& phase = "pre_install",
                  const std::string& extra = "") {
    auto input = core::json::from_text<MediaUploadInput>(
        fmt::format(R"({{"file_type":"photo","job_id":"{}","phase":"{}"{}}})", job, phase, extra));
    EXPECT_TRUE(input) << input.error().message;
    auto stored = media::upload_media_file_base64(
        library_, {.file_data = core::base64_encode(png_, core::kBase64Standard),
                   .original_filename = fmt::format("IMG_{}.png", ++photos_),
                   .input = *input});
    EXPECT_TRUE(stored) << stored.error().message;
    return stored.value_or(MediaFile{});
  }

  // One push on this thread, when nothing else holds the lock.
  core::Result<SyncStatus> push() {
    std::promise<core::Result<SyncStatus>> done;
    sync::sync_push(*engine_, [&done](core::Result<SyncStatus> status) { done.set_value(std::move(status)); });
    return done.get_future().get();
  }
  // A push that may wait: its answer arrives on the future.
  std::future<core::Result<SyncStatus>> push_later() {
    auto done = std::make_shared<std::promise<core::Result<SyncStatus>>>();
    auto answer = done->get_future();
    sync::sync_push(*engine_, [done](core::Result<SyncStatus> status) { done->set_value(std::move(status)); });
    return answer;
  }

  std::vector<std::string> queue() {
    return rows("SELECT table_name, record_id, attempts, IFNULL(last_error, '-') FROM sync_queue ORDER BY id");
  }

  const std::string png_ = make_png({.width = 8, .height = 6, .samples = std::vector<std::uint8_t>(8 * 6 * 3, 200)});
  std::shared_ptr<ScriptedProvider> provider_;
  command::BackgroundExecutor background_;
  std::unique_ptr<sync::SyncEngine> engine_;
  int photos_ = 0;
};

}  // namespace solvaro::testing
