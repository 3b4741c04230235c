// The new-lead count the page reports: badge on the tray picture, tooltip and
// the title of "Open Leads". The native side keeps no count of its own; the
// tray shows whatever the page said last.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/tray/badge.hpp"

namespace solvaro::tray {

// Made once when the tray is built and never changed. Both pictures are
// present when the application has a default window icon, else neither.
struct TrayState {
  std::optional<RgbaImage> base_icon;
  std::optional<RgbaImage> badged_icon;
};

[[nodiscard]] TrayState new_tray_state(const std::optional<RgbaImage>& default_icon);

// The tray icon as the platform back end offers it. Each call returns the
// platform's failure text.
class TrayIconPort {
 public:
  virtual ~TrayIconPort() = default;
  virtual core::Result<void> set_picture(const RgbaImage& picture) = 0;
  virtual core::Result<void> set_tooltip(std::string_view text) = 0;
  virtual core::Result<void> set_leads_title(std::string_view text) = 0;
};

// Fails with "The tray isn't set up" without a state, "The tray icon is
// missing" without an icon, or the text of the first platform call that
// failed; earlier steps stay applied.
core::Result<void> show_new_leads(const TrayState* state, TrayIconPort* icon, std::uint32_t count);

// The tray as the running program hands it to the tray commands: the window
// layer has one, the headless runner has none.
class TrayHandle {
 public:
  virtual ~TrayHandle() = default;
  // The tray built at start-up, or null where there is none.
  [[nodiscard]] virtual const TrayState* tray_state() = 0;
  [[nodiscard]] virtual TrayIconPort* tray_icon() = 0;
};

struct NewLeadsArgs {
  std::uint32_t count = 0;
};
constexpr auto json_record(const NewLeadsArgs*) {
  return core::json::record<NewLeadsArgs>("NewLeadsArgs", SOLVARO_ARG(NewLeadsArgs, count));
}

core::Result<void> tray_show_new_leads(TrayHandle& tray, const NewLeadsArgs& args);

// Body of `is_camera_available`: the desktop has no camera capture of its own.
[[nodiscard]] constexpr bool is_camera_available() {
  return false;
}

// The tray module's slice of the command table (see solvaro/command/command.hpp).

}  // namespace solvaro::tray
