#include "shell/permissions.hpp"

#include <gtest/gtest.h>

#include <string>

#include "shell/context.hpp"

namespace shell {
namespace {

const PermissionRequest kNotifications{.kind = PermissionKind::notifications};
const PermissionRequest kPosition{.kind = PermissionKind::position};
const PermissionRequest kCamera{.kind = PermissionKind::user_media, .video = true};
const PermissionRequest kMicrophone{.kind = PermissionKind::user_media, .audio = true};
const PermissionRequest kCameraAndMicrophone{.kind = PermissionKind::user_media, .video = true, .audio = true};
const PermissionRequest kScreen{.kind = PermissionKind::user_media, .video = true, .display = true};
const PermissionRequest kOther{};

TEST(Permissions, TheAppsPageGetsNotificationsPositionAndPictureOnly) {
  const std::string page = std::string(kAppOrigin) + "/camera?job=J1";
  struct Case {
    const char* name;
    PermissionRequest request;
    bool granted;
  };
  for (const auto& c : {
           Case{"notifications", kNotifications, true},
           Case{"position", kPosition, true},
           Case{"camera", kCamera, true},
           Case{"microphone", kMicrophone, false},
           Case{"camera with microphone", kCameraAndMicrophone, false},
           Case{"screen", kScreen, false},
           Case{"anything else", kOther, false},
       }) {
    EXPECT_EQ(grants_permission(c.request, true, page.c_str()), c.granted) << c.name;
  }
}

TEST(Permissions, NoOtherPageGetsAnything) {
  const std::string app = std::string(kAppOrigin) + "/";
  struct Case {
    const char* name;
    bool app_page_showing;
    const char* uri;
  };
  for (const auto& c : {
           Case{"another origin", true, "https://example.com/camera"},
           Case{"a host beginning like the app's", true, "solvaro://localhost.example.com/"},
           Case{"no address", true, nullptr},
           Case{"the app's address while another page shows", false, app.c_str()},
       }) {
    for (const auto& request : {kNotifications, kPosition, kCamera}) {
      EXPECT_FALSE(grants_permission(request, c.app_page_showing, c.uri)) << c.name;
    }
  }
}

}  // namespace
}  // namespace shell
