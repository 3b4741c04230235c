// The desktop's notification service (org.freedesktop.Notifications on the
// session bus), spoken to with asynchronous D-Bus calls only: the main loop
// never waits on the service, however late it answers or if it never does.
// A slow service still gets every notice: each call waits for its answer as
// long as D-Bus lets it (25 s), without holding anything else up. The
// service's capabilities are asked the same way before the first notice goes,
// and again whenever another program takes the service's name (a restart,
// another daemon): a body is written as markup only for a service that reads
// it, and goes to the very program that said so, never to whoever has the
// name by then; if that program has lost the name before taking it, it goes
// again, written anew, to the one that has it. A notice's closing and clicks
// are those of the program that took it. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "shell/notice_book.hpp"

namespace shell::gtk {

// The action key of a click on the notice itself rather than on a button.
inline constexpr const char* kNoticeClick = "default";

struct DesktopNotice {
  std::string app_name;
  std::string title;  // plain text
  std::string body;   // plain text: escaped on the way for a service that reads markup
  std::vector<std::pair<std::string, std::string>> actions;  // key and label, in order
};

// Shows `notice`; `events` are kept until the desktop closes it, it could
// not be shown, or it is the oldest of too many the desktop never closed
// (NoticeBook), and called on the main loop.
NoticeId show_desktop_notice(DesktopNotice notice, NoticeEvents events);

// Closes the notice if it still shows, or as soon as the service names it;
// one still waiting for the service's capabilities is never sent.
void close_desktop_notice(NoticeId id);

}  // namespace shell::gtk
