// The application context is built on a thread of its own with a large stack
// (deeply nested generated initialisers), joined before the shell is built.
#pragma once

#include <cstddef>
#include <functional>

#include "core/base/result.hpp"

namespace shell {

inline constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Runs `task` on a new thread with a stack of `stack_bytes` and waits for it.
// Fails with "unable to create thread with 8MiB stack: " and the cause when
// the thread cannot be created; `task` has not run then.
core::Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> task);

}  // namespace shell
