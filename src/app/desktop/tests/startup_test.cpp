// The real program started under a virtual display with its own data and
// config folders: the start-up lines, the window's visibility with and
// without "--hidden" and the update marker, closing that only hides the
// window, and the fatal start-up failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "program.hpp"

// Last: its macros (None, Status, …) would clash with names above.
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace solvaro::testing;

unsigned mode_of(const fs::path& p) {
  struct stat info {};
  EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
  return info.st_mode & 0777;
}

// The data and log folders are the owner's only, and so is the log file,
// whether or not the start got as far as the database.
void expect_private_data_folder(const Program& p) {
  EXPECT_EQ(mode_of(p.app_data), 0700u);
  EXPECT_EQ(mode_of(p.app_data / "logs"), 0700u);
  EXPECT_EQ(mode_of(p.app_data / "logs/solvaro.log"), 0600u);
}

TEST_F(Program, StartsPrintsTheFourLinesAndShowsTheWindowUntilKilled) {
  start();
  ASSERT_TRUE(eventually([&] { return started(); })) << out() << err();

  std::string text = out();
  auto first = text.find("🌱");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.substr(first, startup_lines().size()), startup_lines());
  std::string lines = text.substr(first + startup_lines().size());
  EXPECT_TRUE(lines.find(" companies configured\n🔐 Dynamic provisioning active - awaiting login\n") !=
              std::string::npos)
      << lines;
  EXPECT_TRUE(fs::is_regular_file(app_data / "solvaro.db"));

  EXPECT_TRUE(eventually([] { return window_map_state() == "IsViewable"; }, 20s));
  // The window carries the application's 32 × 32 icon (the tray's picture too).
  std::optional<std::string> icon;
  EXPECT_TRUE(eventually([&] {
    icon = output_of("xprop -id " + main_window_id() + " _NET_WM_ICON");
    return icon && icon->find("Icon (32 x 32):") != std::string::npos;
  }, 20s)) << icon.value_or("no xprop");
  EXPECT_TRUE(holds_for([&] { return running(); }, 1s)) << err();
  expect_private_data_folder(*this);
}

// Asks the window to close, as its title bar's close button does (the
// WM_DELETE_WINDOW message); false when there is no display or window.
bool request_close(const std::string& window_id) {
  if (window_id.empty()) return false;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window window = std::stoul(window_id, nullptr, 16);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
  XCloseDisplay(display);
  return sent;
}

TEST_F(Program, ClosingTheWindowOnlyHidesIt) {
  start();
  ASSERT_TRUE(eventually([&] { return started(); })) << out() << err();
  ASSERT_TRUE(eventually([] { return window_map_state() == "IsViewable"; }, 20s));
  // Polled: walking the window tree fails now and then while other windows come and go.
  ASSERT_TRUE(eventually([] { return request_close(main_window_id()); }, 20s));
  EXPECT_TRUE(eventually([] { return window_map_state() == "IsUnMapped"; }, 20s)) << window_map_state();
  EXPECT_TRUE(holds_for([&] { return running(); }, 1s)) << err();
}

struct VisibilityCase {
  const char* name;
  bool hidden_argument;
  std::optional<std::chrono::seconds> marker_age;
  bool shown;
  bool marker_left;
};

class Visibility : public Program, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(Visibility, FollowsHiddenArgumentAndUpdateMarker) {
  const VisibilityCase& c = GetParam();
  if (c.marker_age) write_marker(*c.marker_age);
  start(c.hidden_argument ? std::vector<std::string>{"--hidden"} : std::vector<std::string>{});
  ASSERT_TRUE(eventually([&] { return started(); })) << out() << err();

  // The setup step settles the window right after the lines, and it stays so.
  std::string expected = c.shown ? "IsViewable" : "IsUnMapped";
  EXPECT_TRUE(eventually([&] { return window_map_state() == expected; }, 20s)) << window_map_state();
  EXPECT_TRUE(holds_for([&] { return window_map_state() == expected; }, 1s)) << window_map_state();
  EXPECT_EQ(fs::exists(app_data / "show-window-after-update"), c.marker_left);
  EXPECT_TRUE(running()) << err();
}

INSTANTIATE_TEST_SUITE_P(
    Startup, Visibility,
    ::testing::Values(VisibilityCase{"HiddenWithFreshMarkerStaysShown", true, 10s, true, false},
                      VisibilityCase{"HiddenWithoutMarkerHides", true, std::nullopt, false, false},
                      VisibilityCase{"HiddenWithStaleMarkerHides", true, 2h, false, false},
                      VisibilityCase{"MarkerWithoutHiddenIsLeftAlone", false, 10s, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FatalCase {
  const char* name;
  void (*prepare)(Program&);
  const char* message;
  bool private_data_folder = false;  // the data folder exists after the failure
};

class Fatal : public Program, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(Fatal, ExitsWith101AndSaysWhy) {
  const FatalCase& c = GetParam();
  c.prepare(*this);
  start();
  auto code = exit_code();
  ASSERT_TRUE(code) << "still running: " << out() << err();
  EXPECT_EQ(*code, 101);
  EXPECT_NE(err().find(c.message), std::string::npos) << err();
  EXPECT_EQ(out().find("🌱"), std::string::npos) << out();
  if (c.private_data_folder) expect_private_data_folder(*this);
}

INSTANTIATE_TEST_SUITE_P(Startup, Fatal,
                         ::testing::Values(FatalCase{"NoHomeAtAll",
                                                     [](Program& p) {
                                                       p.set_env("XDG_DATA_HOME", std::nullopt);
                                                       p.set_env("HOME", std::nullopt);
                                                     },
                                                     "Failed to get app data directory"},
                                           FatalCase{"DataHomeIsAFile",
                                                     [](Program& p) {
                                                       fs::remove(p.data_home);
                                                       std::ofstream(p.data_home) << "not a folder";
                                                     },
                                                     "Failed to create app data directory: "},
                                           FatalCase{"DatabaseIsAFolder",
                                                     [](Program& p) {
                                                       // An older, wider data folder.
                                                       fs::create_directories(p.app_data / "solvaro.db");
                                                       fs::permissions(p.app_data, fs::perms(0755));
                                                     },
                                                     "Failed to initialize database: ", true},
                                           FatalCase{"DatabaseIsGarbage",
                                                     [](Program& p) {
                                                       fs::create_directories(p.app_data);
                                                       std::ofstream(p.app_data / "solvaro.db")
                                                           << std::string(4096, 'x');
                                                     },
                                                     "Failed to initialize database: file is not a database", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
