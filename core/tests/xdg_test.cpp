/*
 * Checks how a base folder is chosen from two values passed in as arguments: the variable's own
 * value, then the home folder. Because the test passes them itself, it neither reads nor changes
 * the real environment.
 */
#include "core/base/xdg.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace core {
namespace {

TEST(XdgFolder, AnAbsoluteVariableElseAnAbsoluteHomeElseNone) {
  using std::filesystem::path;
  struct Case {
    const XdgBase* base;
    const char* value;
    const char* home;
    std::optional<path> folder;
  };
  // An empty or relative value counts as unset and falls back to home plus the base's own
  // subfolder. Home must be absolute too, so "home/u" gives no folder; with an absolute variable,
  // a null home does no harm.
  const Case cases[] = {
      {&kXdgConfig, "/cfg", "/home/u", path("/cfg")},
      {&kXdgConfig, nullptr, "/home/u", path("/home/u/.config")},
      {&kXdgConfig, "", "/home/u", path("/home/u/.config")},
      {&kXdgConfig, "relative/cfg", "/home/u", path("/home/u/.config")},  // never below the working folder
      {&kXdgData, "./data", "/home/u", path("/home/u/.local/share")},
      {&kXdgData, "/xdg/data", nullptr, path("/xdg/data")},
      {&kXdgCache, nullptr, "/home/u", path("/home/u/.cache")},
      {&kXdgCache, nullptr, "home/u", std::nullopt},
      {&kXdgConfig, "cfg", nullptr, std::nullopt},
      {&kXdgData, nullptr, "", std::nullopt},
  };
  for (const auto& c : cases) {
    // The message prints null as "(unset)", both to tell it from an empty value and because a null
    // C string must not be streamed.
    EXPECT_EQ(xdg_folder(*c.base, c.value, c.home), c.folder)
        << c.base->variable << "=" << (c.value ? c.value : "(unset)")
        << " HOME=" << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
}  // namespace core
