#include "shell/permissions.hpp"

#include "shell/bridge.hpp"
#include "shell/context.hpp"

namespace shell {

namespace {

bool grantable(const PermissionRequest& request) {
  switch (request.kind) {
    case PermissionKind::notifications:
    case PermissionKind::position:
      return true;
    case PermissionKind::user_media:
      return request.video && !request.audio && !request.display;
    case PermissionKind::other:
      return false;
  }
  return false;
}

}  // namespace

bool grants_permission(const PermissionRequest& request, bool app_page_showing, const char* page_uri) {
  return grantable(request) && app_page_showing && page_uri != nullptr && same_origin(page_uri, kAppOrigin);
}

}  // namespace shell
