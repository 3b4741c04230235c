/*
 * Grants a request only if its kind is grantable and the page asking passes each check.
 */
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

bool grants_permission(const PermissionRequest& request, const AskingPage& page) {
  // The null test must precede `same_origin`. An empty `foreign_frames` compares unequal to 0, so
  // frames that could not be counted mean refusal.
  return grantable(request) && page.app_page_showing && page.uri != nullptr && same_origin(page.uri, kAppOrigin) &&
         page.foreign_frames == 0u;
}

}  // namespace shell
