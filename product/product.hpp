// Facts of the program that the shell and the application library share and
// neither may take from the other (the library never links the window).
#pragma once

#include <string_view>

namespace product {

inline constexpr std::string_view kVersion = "1.0.1029";

// Written by the update commands before an install; the shell's start-up
// rules read it to show the window once the new version runs.
inline constexpr std::string_view kUpdateMarkerName = "show-window-after-update";

}  // namespace product
