// The window "main", for native dialogs to open over (main thread only).
#pragma once

#include <gtk/gtk.h>

namespace shell::gtk {

// The main window while it shows; null when it is hidden in the tray or gone.
[[nodiscard]] GtkWindow* main_window();

}  // namespace shell::gtk
