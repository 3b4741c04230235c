// The size the main window opens at: its own, when the monitor's work area
// (the screen less panels and docks) holds it; else as much as the work area
// gives, so no edge starts off the screen.
#pragma once

namespace shell {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

[[nodiscard]] WindowSize fit_to_work_area(WindowSize wanted, WindowSize work_area);

}  // namespace shell
