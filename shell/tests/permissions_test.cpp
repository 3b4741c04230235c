/*
 * Checks the decision grants_permission makes from a request and the state of the page asking. The
 * first test keeps the page fixed at the app's own and varies the request. The second changes one
 * fact about the page at a time, using three requests the first test shows granted, so a refusal
 * there is due to the page.
 */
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
// Video is set as for the camera, so display alone tells the two apart and must turn the grant
// into a refusal.
const PermissionRequest kScreen{.kind = PermissionKind::user_media, .video = true, .display = true};
const PermissionRequest kOther{};

TEST(Permissions, TheAppsPageGetsNotificationsPositionAndPictureOnly) {
  // The path and query show that the origin decides, not the whole address.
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
    EXPECT_EQ(grants_permission(c.request, {.app_page_showing = true, .uri = page.c_str(), .foreign_frames = 0}),
              c.granted)
        << c.name;
  }
}

// WebKitGTK does not say which frame asked: a page holding a frame of
// another origin that can run scripts is refused, as that frame may be the
// one asking; so is a page whose frames could not be counted.
TEST(Permissions, NoOtherPageNorAPageHoldingAForeignFrameGetsAnything) {
  const std::string app = std::string(kAppOrigin) + "/";
  struct Case {
    const char* name;
    AskingPage page;
  };
  for (const auto& c : {
           // The second address would pass a bare prefix comparison: its host goes on with
           // ".example.com" where the app's origin ends.
           Case{"another origin", {true, "https://example.com/camera", 0}},
           Case{"a host beginning like the app's", {true, "solvaro://localhost.example.com/", 0}},
           Case{"no address", {true, nullptr, 0}},
           Case{"the app's address while another page shows", {false, app.c_str(), 0}},
           Case{"the app's page holding a foreign frame", {true, app.c_str(), 1}},
           Case{"the app's page whose frames could not be counted", {true, app.c_str(), std::nullopt}},
       }) {
    // These three are granted to the app's page; a request refused anyway would prove nothing
    // here.
    for (const auto& request : {kNotifications, kPosition, kCamera}) {
      EXPECT_FALSE(grants_permission(request, c.page)) << c.name;
    }
  }
}

}  // namespace
}  // namespace shell
