// The running application as the commands see it: what the window layer
// offers them (the tray, events, dialogs, the updater). The headless runner
// has no tray and no window.
#pragma once

#include "solvaro/tray/new_leads.hpp"
#include "solvaro/update/update_host.hpp"

namespace solvaro::app {

class AppHandle : public tray::TrayHandle, public update::UpdateHost {};

}  // namespace solvaro::app
