// The running application as a command sees it: what a command that declares
// the application handle may touch. The window layer implements it; the
// headless runner has no tray.
#pragma once

#include "solvaro/tray/new_leads.hpp"

namespace solvaro::app {

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // The tray built at start-up, or null where there is none.
  [[nodiscard]] virtual const tray::TrayState* tray_state() = 0;
  [[nodiscard]] virtual tray::TrayIconPort* tray_icon() = 0;
};

}  // namespace solvaro::app
