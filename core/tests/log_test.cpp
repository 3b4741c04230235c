#include "core/base/log.hpp"

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>

#include "temp_dir.hpp"

namespace core {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Log, LevelsAreWarnExceptTheUpdater) {
  EXPECT_EQ(level_for_target("solvaro::sync"), spdlog::level::warn);
  EXPECT_EQ(level_for_target("shell"), spdlog::level::warn);
  EXPECT_EQ(level_for_target("hoptane"), spdlog::level::debug);
  EXPECT_EQ(level_for_target("hoptane::check"), spdlog::level::debug);
}

TEST(Log, FileRotatesAtItsSizeKeepingTwoEarlierFiles) {
  testing::TempDir dir;
  ASSERT_TRUE(
      init_logging({.folder = dir.path / "logs", .max_bytes = 2000, .kept_files = 2, .to_stdout = false}));

  logger("solvaro::test")->info("info is dropped");
  logger("hoptane::test")->debug("updater debug is kept");
  for (int i = 0; i < 200; ++i) logger("solvaro::test")->warn("line {:04} of the rotation test", i);
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });

  auto logs = dir.path / "logs";
  EXPECT_TRUE(fs::exists(logs / "solvaro.log"));
  EXPECT_TRUE(fs::exists(logs / "solvaro.1.log"));
  EXPECT_TRUE(fs::exists(logs / "solvaro.2.log"));
  EXPECT_FALSE(fs::exists(logs / "solvaro.3.log"));
  for (auto name : {"solvaro.log", "solvaro.1.log", "solvaro.2.log"}) {
    EXPECT_LE(fs::file_size(logs / name), 2000u) << name;
  }
  auto newest = slurp(logs / "solvaro.log");
  EXPECT_NE(newest.find("line 0199"), std::string::npos);
  EXPECT_EQ(newest.find("info is dropped"), std::string::npos);

  // Back to standard output only, so later tests write nothing here.
  ASSERT_TRUE(init_logging({.folder = dir.path / "logs2", .to_stdout = true}));
}

TEST(Log, UpdaterDebugReachesTheFileAndOtherInfoDoesNot) {
  testing::TempDir dir;
  ASSERT_TRUE(init_logging({.folder = dir.path, .to_stdout = false}));
  logger("solvaro::app")->info("app info");
  logger("hoptane::download")->debug("updater debug");
  logger("solvaro::app")->warn("app warn");
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
  auto text = slurp(dir.path / "solvaro.log");
  EXPECT_EQ(text.find("app info"), std::string::npos);
  EXPECT_NE(text.find("updater debug"), std::string::npos);
  EXPECT_NE(text.find("app warn"), std::string::npos);
}

}  // namespace
}  // namespace core
