// The desktop's notification service (org.freedesktop.Notifications on the
// session bus), spoken to with asynchronous D-Bus calls only: the main loop
// never waits on the service, however late it answers or if it never does.
// A slow service still gets every notice: each call waits for its answer as
// long as D-Bus lets it (25 s), without holding anything else up.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace shell::gtk {

// The action key of a click on the notice itself rather than on a button.
inline constexpr const char* kNoticeClick = "default";

struct DesktopNotice {
  std::string app_name;
  std::string title;  // plain text
  std::string body;   // plain text: its markup characters are escaped on the way
  std::vector<std::pair<std::string, std::string>> actions;  // key and label, in order
};

struct NoticeEvents {
  std::function<void(core::Result<void>)> shown;       // once: the service took it, or why not
  std::function<void(const std::string& key)> action;  // each click of an action
};

// Ours, never the service's: valid before the service has answered.
using NoticeId = std::uint64_t;

// Shows `notice`; `events` are kept until the desktop closes it or it could
// not be shown, and called on the main loop.
NoticeId show_desktop_notice(DesktopNotice notice, NoticeEvents events);

// Closes the notice if it still shows, or as soon as the service names it.
void close_desktop_notice(NoticeId id);

}  // namespace shell::gtk
