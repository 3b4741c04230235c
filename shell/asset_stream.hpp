// An opened asset handed to the web view as a pipe that a worker thread fills
// from the file in large pieces: the main loop only ever reads a pipe that is
// ready, never the disk, and no read of it waits on one.
#pragma once

#include "core/base/result.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/task_threads.hpp"

namespace shell {

// The read end of a pipe carrying the whole of `file`, then its end; owned by
// the caller, and the file's descriptor passes to the worker. The worker
// runs on `threads` and ends when the file is sent, the read end is closed,
// or it is asked to stop. Fails when no pipe or thread can be had, leaving
// `file` as it was.
core::Result<int> stream_through_pipe(AssetFile& file, TaskThreads& threads);

}  // namespace shell
