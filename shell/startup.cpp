/*
 * Decides whether the window starts hidden; the check for the argument comes first, so a start
 * without it leaves the marker on disk.
 */
#include "shell/startup.hpp"

#include <algorithm>

#include "product/product.hpp"

namespace shell {

bool update_marker_is_fresh(std::chrono::system_clock::time_point modified,
                            std::chrono::system_clock::time_point now) {
  auto age = now - modified;
  // The bounds are inclusive: an age of 0 s or 3600 s is fresh, 3601 s or -1 s is not.
  return age >= decltype(age)::zero() && age <= std::chrono::seconds(3600);
}

bool take_update_marker(const std::filesystem::path& app_data, std::chrono::system_clock::time_point now) {
  auto marker = app_data / product::kUpdateMarkerName;
  std::error_code ec;
  auto modified = std::filesystem::last_write_time(marker, ec);
  bool fresh = !ec && update_marker_is_fresh(std::chrono::file_clock::to_sys(modified), now);
  // `fresh` is settled by now, as this call overwrites `ec`.
  std::filesystem::remove(marker, ec);
  return fresh;
}

bool start_hidden(std::span<const std::string> args, const std::filesystem::path& app_data,
                  std::chrono::system_clock::time_point now) {
  if (std::ranges::find(args, kHiddenArgument) == args.end()) return false;
  return !take_update_marker(app_data, now);
}

}  // namespace shell
