// Start-up rules for the main window's visibility: "--hidden" (set by the
// launch-at-login entry) hides it, unless an update has just been installed,
// which leaves the marker `product::kUpdateMarkerName` behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kHiddenArgument = "--hidden";

// Fresh when it was modified at most 3600 s before `now`; a modification in
// the future (a clock set back) is not fresh.
bool update_marker_is_fresh(std::chrono::system_clock::time_point modified,
                            std::chrono::system_clock::time_point now);

// Whether the marker in `app_data` is fresh. The marker is deleted in every
// case; a missing or unreadable marker is not fresh, and a failed delete is ignored.
bool take_update_marker(const std::filesystem::path& app_data, std::chrono::system_clock::time_point now);

// Whether the window starts hidden: some argument (the program path included)
// is exactly "--hidden" and the update marker is not fresh. The marker is
// consulted, and so deleted, only when "--hidden" is present.
bool start_hidden(std::span<const std::string> args, const std::filesystem::path& app_data,
                  std::chrono::system_clock::time_point now);

}  // namespace shell
