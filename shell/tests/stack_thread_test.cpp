/*
 * Checks that a task runs on another thread with at least the requested stack, and that a thread
 * that cannot be created gives an error.
 */
#include "shell/stack_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <limits>

namespace shell {
namespace {

TEST(StackThread, RunsTheTaskOnAThreadWithTheRequestedStack) {
  size_t stack = 0;
  pthread_t runner{};
  // The task writes these locals by reference and they are read right after, so the call must
  // return only once the task has finished.
  auto done = run_on_thread_with_stack(kContextStackBytes, [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    runner = pthread_self();
  });
  ASSERT_TRUE(done);
  EXPECT_GE(stack, kContextStackBytes);
  EXPECT_FALSE(pthread_equal(runner, pthread_self()));
}

TEST(StackThread, AThreadThatCannotBeCreatedIsAnErrorAndTheTaskNeverRuns) {
  bool ran = false;
  auto done = run_on_thread_with_stack(std::numeric_limits<size_t>::max() / 2, [&] { ran = true; });
  ASSERT_FALSE(done);
  EXPECT_TRUE(done.error().message.starts_with("unable to create thread with 8MiB stack: "))
      << done.error().message;
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace shell
