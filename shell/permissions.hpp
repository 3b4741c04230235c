// What the main view's page may be granted when it asks for a permission.
// The web view turns WebKit's request into a `PermissionRequest` and allows
// or denies it by `grants_permission`; the decision itself knows no WebKit.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shell {

enum class PermissionKind { notifications, position, user_media, other };

struct PermissionRequest {
  PermissionKind kind = PermissionKind::other;
  // The devices a user-media request asks for.
  bool video = false;
  bool audio = false;
  bool display = false;
};

// The page a request came from, as far as the web view can tell. WebKitGTK
// does not say which frame asked, so a frame of another origin that can run
// scripts (and so could be the one asking) counts against every request.
struct AskingPage {
  bool app_page_showing = false;
  const char* uri = nullptr;  // the view's address, null when it has none
  // Frames inside the page, at any depth, of another origin than the app's
  // and not sandboxed without scripts; none when they could not be counted.
  std::optional<std::size_t> foreign_frames;
};

// Notifications, the position and the camera (picture only, no microphone or
// screen) are granted, and only to the app's own page while it shows and
// holds no foreign frame that could be the one asking. Anything else is
// refused.
bool grants_permission(const PermissionRequest& request, const AskingPage& page);

}  // namespace shell
