/*
 * Sends a file through a pipe from a worker thread and checks each way that work can end: the
 * whole file read, the reader gone, a stop request, or no thread to start with. The fixture opens
 * a served file and makes threads that set a flag once their work returns. stream_through_pipe
 * takes the file's descriptor over only when a worker was started, and each test closes the read
 * end it was given.
 */
#include "shell/asset_stream.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "shell/context.hpp"
#include "temp_dir.hpp"

namespace shell {
namespace {

// A file of 3 MiB and a bit, bytes varying so a lost or repeated piece shows.
struct StreamFixture : ::testing::Test {
  testing::TempDir root;
  std::string bytes;
  AssetFile file;
  // Declared before threads, whose workers write it: members are destroyed in reverse order, so
  // threads goes first.
  std::atomic<bool> worker_ended = false;
  // Threads as TaskThreads makes them, telling when their work returned.
  TaskThreads threads{4, [this](TaskThreads::Work work) {
                        return std::jthread([this, work = std::move(work)](std::stop_token stop) {
                          work(stop);
                          worker_ended = true;
                        });
                      }};

  void SetUp() override {
    // i * 7 alone repeats every 256 bytes; i / 4093 shifts the pattern at a step that is no
    // multiple of 256. Byte 0 is 0 and byte 4096 is 1, so a lost block of 4096 bytes changes what
    // follows.
    for (std::size_t i = 0; i < (3u << 20) + 777; ++i) bytes += static_cast<char>((i * 7 + i / 4093) & 0xFF);
    root.write("data/media/big.bin", bytes);
    const auto scope = make_asset_scope(root.path / "data", kAssetScopeAllow, kAssetScopeDeny);
    auto served = serve_asset_path(scope, (root.path / "data/media/big.bin").string());
    // A fatal failure in SetUp keeps the test body from running on an unopened file.
    ASSERT_TRUE(served) << served.error().message;
    file = std::move(*served);
  }

  // The worker may still be returning when the reader has closed its end, so the flag is polled,
  // for 20 seconds at the longest.
  bool eventually_ended() {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         !worker_ended && std::chrono::steady_clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return worker_ended;
  }
};

// Ends at end of file, which a pipe reports once its write end is closed, and also on a read
// error; the caller's comparison then shows the shortfall.
std::string read_all(int fd) {
  std::string out;
  char chunk[8192];  // as the web view reads
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) out.append(chunk, static_cast<std::size_t>(n));
  return out;
}

TEST_F(StreamFixture, TheWholeFileArrivesThenTheEnd) {
  auto fd = stream_through_pipe(file, threads);
  ASSERT_TRUE(fd) << fd.error().message;
  EXPECT_EQ(file.fd, -1);  // the worker has it now
  // Compared inside EXPECT_TRUE so that a failure does not print both 3 MiB strings.
  EXPECT_TRUE(read_all(*fd) == bytes);
  ::close(*fd);
  EXPECT_TRUE(eventually_ended());
}

TEST_F(StreamFixture, AReaderThatGoesAwayEndsTheWorker) {
  auto fd = stream_through_pipe(file, threads);
  ASSERT_TRUE(fd) << fd.error().message;
  char first[100];
  // Bytes have arrived, so the worker is writing when the read end closes. Writing to a pipe
  // without a reader raises SIGPIPE and fails with EPIPE; the process must outlive that and the
  // worker must return.
  ASSERT_EQ(::read(*fd, first, sizeof first), 100);
  ::close(*fd);
  EXPECT_TRUE(eventually_ended());
}

TEST_F(StreamFixture, AStopRequestEndsAWorkerNobodyReadsFrom) {
  auto fd = stream_through_pipe(file, threads);
  ASSERT_TRUE(fd) << fd.error().message;
  threads.stop_and_join();  // the pipe is full: only the stop request ends the worker
  // No polling here: the flag is set before the thread ends, and the join has waited for that.
  EXPECT_TRUE(worker_ended);
  ::close(*fd);
}

TEST(AssetStream, WithoutAThreadTheFileStaysTheCallers) {
  testing::TempDir root;
  const auto path = root.write("data/media/a.bin", "whole");
  auto file = serve_asset_path(make_asset_scope(root.path / "data", kAssetScopeAllow, kAssetScopeDeny), path.string());
  ASSERT_TRUE(file) << file.error().message;
  // Throws what std::jthread itself throws when the system has no thread to give.
  TaskThreads refusing(4, [](TaskThreads::Work) -> std::jthread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  auto fd = stream_through_pipe(*file, refusing);
  ASSERT_FALSE(fd);
  EXPECT_TRUE(fd.error().message.starts_with("could not start a thread: ")) << fd.error().message;
  EXPECT_EQ(read_all(file->fd), "whole");  // still open, for the caller to serve another way
}

}  // namespace
}  // namespace shell
