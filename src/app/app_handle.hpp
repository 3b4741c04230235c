// The running application as the commands see it: what the window layer
// offers them (the tray, events, dialogs, the updater, the folders and the
// page's file-system scope). The headless runner has no tray and no window.
#pragma once

#include "solvaro/media/media_library.hpp"
#include "solvaro/tray/new_leads.hpp"
#include "solvaro/update/update_host.hpp"

namespace solvaro::app {

class AppHandle : public tray::TrayHandle, public update::UpdateHost, public media::MediaHost {
 public:
  core::Result<std::filesystem::path> data_folder() override = 0;
};

}  // namespace solvaro::app
