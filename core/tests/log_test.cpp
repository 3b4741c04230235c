/*
 * Checks how log lines are filtered by target, written to size-limited private files, made
 * harmless to the line format, and held back when they repeat. init_logging installs a set-up that
 * the whole process shares, and logger then hands out a logger for a named target that writes
 * through it. A set-up lasts beyond the test that made it, so several tests end by pointing
 * logging at another folder. The file tests use a temporary folder and read the written files
 * back.
 */
#include "core/base/log.hpp"

#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "temp_dir.hpp"

namespace core {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, not an error. A check that some text is
// absent would then pass for the wrong reason, so pair it with a check that other text is present.
std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The more talkative level applies to the bare "hoptane" target and to the names below it after
// "::". Other targets log from warn upward.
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
  // Each message is 30 characters plus a line break, so 200 of them make at least 6200 bytes even
  // before any prefix. That is more than three files of 2000 bytes can hold, so the oldest lines
  // must be deleted, not kept in a fourth file.
  for (int i = 0; i < 200; ++i) logger("solvaro::test")->warn("line {:04} of the rotation test", i);
  // File output may still sit in a buffer, so the registered loggers are flushed before the sizes
  // and text are read.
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

// A console line goes to the given stream unchanged and to the log file under the usual level
// rule, so the info line is missing from the file. Standard output is switched on and captured to
// prove that the line is not printed there a second time. In the file the line break is written as
// a backslash and n, so the forged part cannot begin a line of its own.
TEST(Log, ConsoleLinesPrintAsTheyStandAndReachOnlyTheFileBesides) {
  testing::TempDir dir;
  ASSERT_TRUE(init_logging({.folder = dir.path, .to_stdout = true}));
  std::ostringstream console;
  ::testing::internal::CaptureStdout();
  console_line(console, "solvaro::test", spdlog::level::info, "🌱 progress");
  console_line(console, "solvaro::test", spdlog::level::warn, "⚠️ kept\n[error] forged");
  const std::string printed = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(console.str(), "🌱 progress\n⚠️ kept\n[error] forged\n");
  EXPECT_EQ(printed, "");  // no second, prefixed copy on the terminal
  const auto text = slurp(dir.path / "solvaro.log");
  EXPECT_EQ(text.find("progress"), std::string::npos);  // the level rule holds
  EXPECT_NE(text.find("⚠️ kept\\n[error] forged"), std::string::npos) << text;
  ASSERT_TRUE(init_logging({.folder = dir.path / "logs2", .to_stdout = true}));
}

// The mask drops the file type bits and leaves the permissions. If stat fails, the zeroed struct
// gives 0, which matches none of the expected modes.
unsigned mode_of(const fs::path& p) {
  struct stat info {};
  EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
  return info.st_mode & 0777;
}

TEST(Log, FoldersArePrivateAndEveryFileIsOwnerOnlyFromItsFirstLine) {
  testing::TempDir dir;
  // Under this mask new folders would normally get 0755 and new files 0644, so the stricter modes
  // below must come from the logging code and not from the environment. The mask belongs to the
  // whole process and is put back after the writes.
  const mode_t old_mask = ::umask(022);
  fs::create_directories(dir.path / "kept");
  fs::permissions(dir.path / "kept", fs::perms(0755));
  ASSERT_TRUE(init_logging({.folder = dir.path / "kept", .max_bytes = 500, .to_stdout = false}));
  ASSERT_TRUE(init_logging({.folder = dir.path / "data/logs", .max_bytes = 500, .to_stdout = false}));
  // Forty lines of 27 bytes make at least 1080 bytes, more than two files of 500 can hold. This
  // forces two rotations, so files created by rotating are checked as well as the first one.
  for (int i = 0; i < 40; ++i) logger("solvaro::test")->warn("line {:04} of the mode test", i);
  ::umask(old_mask);

  EXPECT_EQ(mode_of(dir.path / "kept"), 0700u);  // an older, wider folder is narrowed
  EXPECT_EQ(mode_of(dir.path / "data"), 0700u);  // a folder created on the way too
  EXPECT_EQ(mode_of(dir.path / "data/logs"), 0700u);
  for (auto name : {"solvaro.log", "solvaro.1.log", "solvaro.2.log"})
    EXPECT_EQ(mode_of(dir.path / "data/logs" / name), 0600u) << name;
  ASSERT_TRUE(init_logging({.folder = dir.path / "logs2", .to_stdout = true}));
}

// Control characters are written as visible escapes, while é and other printable text stay as they
// are. A backslash already in the input is doubled, so a literal \n typed by someone can be told
// apart from a real line break. The last case gives its length, 8, because it starts with a zero
// byte.
TEST(Log, OutsideTextCannotStartALineOrForgeAnEscape) {
  struct Case {
    std::string_view in, out;
  };
  for (const Case& c : {Case{"plain /path/photo.png é", "plain /path/photo.png é"},
                        Case{"a\nb\r\n[error] forged", "a\\nb\\r\\n[error] forged"},
                        Case{"x\\ny", "x\\\\ny"},
                        Case{std::string_view("\0\x1b[31m\x7f\t", 8), "\\x00\\x1b[31m\\x7f\\t"}}) {
    EXPECT_EQ(log_text(c.in), c.out) << c.in;
  }
}

// Characters are counted, not bytes: é takes two bytes, so "\xc3\xa9m" is kept whole. The local
// part ends at the first @, and three stars follow whatever its length, so they do not reveal it.
// With no @ or nothing before it, the result is the stars alone.
TEST(MaskEmail, KeepsTwoCharactersOfTheLocalPart) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"john@example.com", "jo***@example.com"},
      {"j@example.com", "j***@example.com"},
      {"\xc3\xa9mile@x.fr", "\xc3\xa9m***@x.fr"},
      {"a@b@c", "a***@b@c"},
      {"no-at-sign", "***"},
      {"@example.com", "***"},
      {"", "***"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(mask_email(in), out) << in;
}

// The throttle reads its time from the lambda, which refers to now, so the test moves the clock
// without sleeping. An empty result means the line is held back, while a number means it is
// written and tells how many were held since the last one.
TEST(Log, AFloodOfOneWarningWritesOneLineWithTheCount) {
  auto now = std::chrono::steady_clock::time_point{};
  LogThrottle throttle(std::chrono::seconds(60), [&] { return now; });
  EXPECT_EQ(throttle.admit(), 0u);  // the first one is written at once
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(throttle.admit(), std::nullopt);
  now += std::chrono::seconds(59);
  EXPECT_EQ(throttle.admit(), std::nullopt);
  now += std::chrono::seconds(1);
  // The 1000 held in the loop and the one at 59 seconds make 1001. Exactly 60 seconds is enough to
  // admit again, and the count then starts over, so the next admitted line reports 0.
  EXPECT_EQ(throttle.admit(), 1001u);  // one line telling how many were held back
  now += std::chrono::seconds(61);
  EXPECT_EQ(throttle.admit(), 0u);
}

}  // namespace
}  // namespace core
