// What the main view's page may be granted when it asks for a permission.
// The web view turns WebKit's request into a `PermissionRequest` and allows
// or denies it by `grants_permission`; the decision itself knows no WebKit.
#pragma once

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

// Notifications, the position and the camera (picture only, no microphone or
// screen) are granted, and only to the app's own page while it shows:
// `page_uri` is the view's address, null when it has none. Anything else is
// refused.
bool grants_permission(const PermissionRequest& request, bool app_page_showing, const char* page_uri);

}  // namespace shell
