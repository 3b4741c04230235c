#include "shell/window_fit.hpp"

#include <algorithm>

namespace shell {

WindowSize fit_to_work_area(WindowSize wanted, WindowSize work_area) {
  // A monitor that reports no work area says nothing about what fits.
  if (work_area.width <= 0 || work_area.height <= 0) return wanted;
  return {std::min(wanted.width, work_area.width), std::min(wanted.height, work_area.height)};
}

}  // namespace shell
