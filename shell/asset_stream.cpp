#include "shell/asset_stream.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/base/unique_fd.hpp"

namespace shell {
namespace {

// As much as a pipe may hold without privileges; the default is 64 KiB.
constexpr int kPipeBytes = 1 << 20;
// How long a wait for room in the pipe lasts before the stop request is looked at again.
constexpr int kStopCheckMs = 100;

void pump(int file, int pipe_out, std::uint64_t size, const std::stop_token& stop) {
  // A reader gone makes the next write fail with EPIPE instead of ending the
  // process; a signal raised for this thread goes with it.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  loff_t offset = 0;
  while (static_cast<std::uint64_t>(offset) < size && !stop.stop_requested()) {
    pollfd room{pipe_out, POLLOUT, 0};
    const int ready = ::poll(&room, 1, kStopCheckMs);
    if (ready < 0 && errno != EINTR) return;
    if (ready <= 0) continue;
    if ((room.revents & (POLLERR | POLLHUP)) != 0) return;  // the reader is gone
    const ssize_t moved = ::splice(file, &offset, pipe_out, nullptr, static_cast<std::size_t>(kPipeBytes),
                                   SPLICE_F_MOVE | SPLICE_F_NONBLOCK);
    if (moved == 0) return;  // the file ended early: the reader sees a short body
    if (moved < 0 && errno != EAGAIN && errno != EINTR) return;
  }
}

}  // namespace

core::Result<int> stream_through_pipe(AssetFile& file, TaskThreads& threads) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return core::fail(std::string("no pipe for the asset: ") + std::strerror(errno));
  core::UniqueFd in(ends[0]);
  auto out = std::make_shared<core::UniqueFd>(ends[1]);
  ::fcntl(out->get(), F_SETFL, O_NONBLOCK);
  ::fcntl(out->get(), F_SETPIPE_SZ, kPipeBytes);  // a smaller pipe works too, in more pieces
  auto source = std::make_shared<core::UniqueFd>(file.fd);
  auto started = threads.start(
      [source, out, size = file.size](std::stop_token stop) { pump(source->get(), out->get(), size, stop); });
  if (!started) {
    source->release();  // still the caller's
    return std::unexpected(started.error());
  }
  file.release();
  return in.release();
}

}  // namespace shell
