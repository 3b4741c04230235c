/*
 * Runs a callable on a pthread, since std::thread offers no way to choose a stack size, and blocks
 * until it has ended.
 */
#include "shell/stack_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <string>

namespace shell {

core::Result<void> run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> task) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread;
  if (rc == 0) {
    // The thread gets only the address of the parameter `task`; that stays valid because the join
    // below comes before the return.
    rc = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
          (*static_cast<std::function<void()>*>(arg))();
          return nullptr;
        },
        &task);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0)
    return core::fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace shell
