// Running commands without a window: the dispatcher driven by text, for the
// command-line runner and its tests. Calls are answered one at a time, so
// replies come out in the order of the requests.
#pragma once

#include <string>
#include <string_view>

#include "solvaro/app/dispatcher.hpp"

namespace solvaro::app {

// The application handle where there is no window and no tray.
class HeadlessHandle final : public AppHandle {
 public:
  const tray::TrayState* tray_state() override { return nullptr; }
  tray::TrayIconPort* tray_icon() override { return nullptr; }
};

// Runs one call, an unknown name included, and waits for its answer.
Outcome invoke_and_wait(Dispatcher& dispatcher, std::string_view name, std::string args_json);

// One request line {"cmd":"…","args":{…}} ("args" may be left out) answered
// as {"ok":…} or {"err":"…"}; a line that is no such request gets an "err".
std::string answer_request_line(Dispatcher& dispatcher, std::string_view line);

}  // namespace solvaro::app
