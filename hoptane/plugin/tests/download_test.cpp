/*
 * Runs the download path against a fake update server and checks the events sent, the bytes
 * returned and the text of failures. The fixture first makes a real check to obtain an update,
 * then downloads it while recording the JSON events in one list. That list keeps growing across
 * runs, so a test clears it before comparing a later run from the start. Limits and time-outs are
 * varied by changing the update itself between runs.
 */
#include "hoptane/download.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "hoptane/download_event.hpp"
#include "update_server.hpp"

namespace hoptane {
namespace {

using testing::kHost;
using testing::UpdateServer;

TEST(ContentLength, OnlyPlainDecimalCounts) {
  // The accepted range is that of an unsigned 64-bit number: 18446744073709551615 is its largest
  // value, so one more overflows and gives no length. One leading plus is allowed, but a plus with
  // no digits is not. Zero is a real length, distinct from none.
  const std::vector<std::pair<std::string, std::optional<std::uint64_t>>> cases = {
      {"512", 512},
      {"+512", 512},
      {"0", 0},
      {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", std::nullopt},
      {"-1", std::nullopt},
      {"0x10", std::nullopt},
      {"5 12", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"12\x01", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_content_length(text), expected) << text;
}

class Download : public UpdateServer {
 protected:
  // The update a check finds for an artifact served at /files/app.exe.
  Update offered(const std::string& artifact, nlohmann::json extra = nlohmann::json::object()) {
    serve_json("/feed", release("9.0.0", "windows-x86_64", "/files/app.exe", artifact));
    // The result has two layers, whether the check succeeded and whether it found an update; the
    // double dereference on return unwraps both.
    auto found = check(builder(config({std::string(kHost) + "/feed"}, std::move(extra))).build().value());
    EXPECT_TRUE(found && *found);
    return std::move(**found);
  }

  // The events the plugin's commands would send, and the outcome's text.
  std::string run(const Update& update) {
    // Started is derived from the first piece reported. A download refused before that leaves the
    // event list empty, which the tests below rely on.
    bool started = false;
    const auto result = download_update(
        update,
        [&](std::size_t length, std::optional<std::uint64_t> total) {
          if (!started) events.push_back(download_event_json(download::Started{total}));
          started = true;
          events.push_back(download_event_json(download::Progress{length}));
        },
        [&] { events.push_back(download_event_json(download::Finished{})); });
    if (!result) return write_updater_error(result.error());
    // Filled on success alone, so after a failed run it still holds the bytes of the run before.
    bytes.assign(result->begin(), result->end());
    return "verified";
  }

  std::vector<std::string> events;
  std::string bytes;
};

TEST_F(Download, ReadsPiecesUnderTheLimitAndVerifies) {
  const std::string artifact(300'000, 'x');
  // Zero turns the limit off, so the 300000-byte body passes until a limit is set further down.
  Update update = offered(artifact, {{"maxArtifactSize", 0}});
  serve("/files/app.exe", fakes::FakeReply::text(200, artifact, "application/octet-stream"));
  EXPECT_EQ(run(update), "verified");
  EXPECT_EQ(bytes, artifact);
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), R"({"event":"Started","data":{"contentLength":300000}})");
  EXPECT_EQ(events.back(), R"({"event":"Finished"})");
  EXPECT_EQ(cloud_.requests().back().path, "/files/app.exe");
  // However the records are grouped into pieces, the pieces add up to the body.
  std::uint64_t total = 0;
  // Skips the first and last events, which are Started and Finished. The text after the last colon
  // looks like "600}}", and std::stoull stops at the brace and gives 600.
  for (std::size_t i = 1; i + 1 < events.size(); ++i) total += std::stoull(events[i].substr(events[i].rfind(':') + 1));
  EXPECT_EQ(total, artifact.size());

  // A body over the announced limit by one byte is refused before any event.
  events.clear();
  update.config.max_artifact_size = artifact.size() - 1;
  EXPECT_EQ(run(update), "the update is 300000 bytes, over the configured limit of 299999 bytes; refusing to buffer it");
  EXPECT_TRUE(events.empty());
  // The limit is inclusive: a body of exactly that many bytes is accepted.
  update.config.max_artifact_size = artifact.size();
  EXPECT_EQ(run(update), "verified");
}

TEST_F(Download, WithoutALengthTheRunningCountIsLimited) {
  const std::string artifact(1200, 'y');
  Update update = offered(artifact, {{"maxArtifactSize", 1000}});
  // One HTTP chunk: the size in hexadecimal, a line end, the data, a line end. For 600 bytes the
  // size line is "258".
  const auto chunk = [](const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
  };
  const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The pause keeps the two 600-byte chunks apart, so they are counted separately. The first
  // brings the count to 600 and is reported; the second brings it to 1200, over 1000, and is
  // refused before its own Progress event.
  cloud_.push_fault({"releases.solvaro.test", "/files/app.exe", ""},
                    fakes::Fault::stream(head, {chunk(artifact.substr(0, 600)), chunk(artifact.substr(600)), "0\r\n\r\n"},
                                         std::chrono::milliseconds(100)));
  EXPECT_EQ(run(update), "the update is 1200 bytes, over the configured limit of 1000 bytes; refusing to buffer it");
  EXPECT_EQ(events, (std::vector<std::string>{R"({"event":"Started","data":{"contentLength":null}})",
                                              R"({"event":"Progress","data":{"chunkLength":600}})"}));

  // Without a limit the same stream completes, announcing no length.
  events.clear();
  update.config.max_artifact_size = 0;
  cloud_.push_fault({"releases.solvaro.test", "/files/app.exe", ""},
                    fakes::Fault::stream(head, {chunk(artifact.substr(0, 600)), chunk(artifact.substr(600)), "0\r\n\r\n"},
                                         std::chrono::milliseconds(100)));
  EXPECT_EQ(run(update), "verified");
  EXPECT_EQ(events.front(), R"({"event":"Started","data":{"contentLength":null}})");
}

TEST_F(Download, StatusSignatureAndTimeOutFailures) {
  const std::string artifact = "the real installer";
  Update update = offered(artifact);

  // The feed offers the file but nothing is served at its path yet, hence the 404.
  EXPECT_EQ(run(update), "`Download request failed with status: 404 Not Found`");
  EXPECT_TRUE(events.empty());

  serve("/files/app.exe", fakes::FakeReply::text(200, "another installer", "application/octet-stream"));
  EXPECT_EQ(run(update), "The signature verification failed");
  EXPECT_EQ(events.back(), R"({"event":"Finished"})");  // the body ended before it was verified

  events.clear();
  // Eighteen single bytes 150 ms apart take about 2700 ms, beyond the 1500 ms allowed. Data keeps
  // arriving, so it is the whole transfer that is bounded and not just a silent gap.
  cloud_.push_fault({"releases.solvaro.test", "/files/app.exe", ""},
                    fakes::Fault::stream("HTTP/1.1 200 OK\r\nContent-Length: 18\r\n\r\n",
                                         std::vector<std::string>(18, "x"), std::chrono::milliseconds(150)));
  update.timeout = std::chrono::milliseconds(1500);
  EXPECT_EQ(run(update), "error sending request for url (https://releases.solvaro.test/files/app.exe): Timeout was reached");
  // Some pieces may have been reported before the time-out, so the test looks for the absence of
  // Finished and not for an empty list.
  EXPECT_EQ(std::ranges::count(events, std::string(R"({"event":"Finished"})")), 0);
}

// The task's stop token (the shell closing) ends a check or a download the
// server holds, long before its time-outs.
TEST_F(Download, AStopEndsAHeldCheckAndAHeldDownload) {
  const std::string artifact = "the real installer";
  const Update update = offered(artifact);
  const Updater updater = builder(config({std::string(kHost) + "/feed"})).build().value();
  for (const char* path : {"/feed", "/files/app.exe"}) {
    SCOPED_TRACE(path);
    cloud_.push_fault({"releases.solvaro.test", path, ""}, fakes::Fault::wait(std::chrono::minutes(10)));
    // The check made by the fixture has already requested /feed. Left in the log, it would let the
    // stopper fire before the held request arrives.
    cloud_.clear_requests();
    // Declared before the thread, so the thread is joined before the stop source it uses is
    // destroyed.
    std::stop_source stop;
    std::jthread stopper([&] {
      // Waiting until the server has logged the request makes the stop land while the call is
      // being held, not before it begins.
      while (cloud_.requests().empty() || cloud_.requests().back().path != path) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      stop.request_stop();
    });
    const auto started = std::chrono::steady_clock::now();
    const bool failed = std::string(path) == "/feed" ? !check(updater, stop.get_token())
                                                     : !download_update(update, [](auto, auto) {}, [] {}, stop.get_token());
    EXPECT_TRUE(failed);
    // The server would hold the request for ten minutes, so returning within 30 seconds shows that
    // the stop ended it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  }
}

}  // namespace
}  // namespace hoptane
