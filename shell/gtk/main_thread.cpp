/*
 * Queues each task as a heap copy on an idle source; the source removes itself after one run, and
 * its destroy notify frees the copy even if it never ran.
 */
#include "shell/gtk/main_thread.hpp"

#include <glib.h>

#include "shell/callback_guard.hpp"

namespace shell::gtk {

void post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        guard_callback("a queued task", *static_cast<std::function<void()>*>(data));
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace shell::gtk
