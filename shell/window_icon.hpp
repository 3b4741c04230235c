// The application's default window icon. The program carries no icon
// resource, so the picture is drawn here: the window shows it, and the tray
// uses it as its picture (with the new-lead badge drawn on a copy).
#pragma once

#include "shell/tray/indicator.hpp"

namespace shell {

// 32 × 32 RGBA: a green disc with a white sun, on a transparent ground.
[[nodiscard]] tray::Picture default_window_icon();

}  // namespace shell
