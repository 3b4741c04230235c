// Hands work to the GTK main loop: every GTK and WebKit call happens there.
#pragma once

#include <functional>

namespace shell::gtk {

// Queues `task` on the default main context. Safe from any thread; never runs
// the task inline, so a caller on the main thread sees it after returning.
void post_to_main(std::function<void()> task);

}  // namespace shell::gtk
