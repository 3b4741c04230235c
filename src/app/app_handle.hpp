// The running application as the commands see it: what the window layer
// offers them (the tray). The headless runner has no tray.
#pragma once

#include "solvaro/tray/new_leads.hpp"

namespace solvaro::app {

class AppHandle : public tray::TrayHandle {};

}  // namespace solvaro::app
