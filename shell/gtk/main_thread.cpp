#include "shell/gtk/main_thread.hpp"

#include <glib.h>

#include "core/base/log.hpp"

namespace shell::gtk {

void post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        // Nothing may unwind through GLib's main loop: that ends the program.
        try {
          (*static_cast<std::function<void()>*>(data))();
        } catch (const std::exception& e) {
          core::logger("shell::main")->error("a queued task failed: {}", core::log_text(e.what()));
        } catch (...) {
          core::logger("shell::main")->error("a queued task failed");
        }
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace shell::gtk
