/*
 * Tests the start-up check that keeps the launch-at-login entry pointing at the running program,
 * from memory down to real files. check_launch_at_login first runs against MemoryStore, where each
 * case fixes the entry and the failures to inject, then compares the log line, the stored text and
 * the number of writes. The functions that read and replace the Exec value and find the entry's
 * path are tested on plain strings. AutostartFileStore then joins the two on disk, with an empty
 * marker file beside the program so that it counts as installed.
 */
#include "solvaro/login_item/launch_at_login.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/autostart_file.hpp"
#include "core/tests/error_of.hpp"
#include "core/tests/temp_dir.hpp"

namespace solvaro::login_item {

using core::autostart_entry_path;
using core::read_exec_value;
using core::replace_exec_value;
namespace {

using core::testing::error_of;

namespace fs = std::filesystem;

// An entry kept in memory; counts writes and can fail either way.
struct MemoryStore : RunEntryStore {
  // No value means there is no entry, which the check must treat as "never enabled" and leave
  // alone.
  std::optional<std::string> value;
  // A set error is returned before anything else happens, so a failed write changes neither value
  // nor writes.
  std::optional<std::string> read_error, write_error;
  // Counts completed writes, so a needless rewrite with the same text shows up even though value
  // looks untouched.
  int writes = 0;

  core::Result<std::optional<std::string>> read() override {
    if (read_error) return core::fail(*read_error);
    return value;
  }
  core::Result<void> write(std::string_view data) override {
    if (write_error) return core::fail(*write_error);
    ++writes;
    value = std::string(data);
    return {};
  }
  std::string location() const override { return "autostart/Solvaro.desktop"; }
};

const fs::path kProgram = "/opt/solvaro/solvaro";
// Answers yes for one path only, so a program in any folder but /opt/solvaro counts as not
// installed.
const ExistsFn kInstalled = [](const fs::path& p) { return p == "/opt/solvaro/uninstall.exe"; };

// One start of the app. The program is a Result so that a case can also say the app failed to find
// its own path; log is empty where the check must stay silent.
struct CheckCase {
  const char* name;
  core::Result<fs::path> program;
  std::optional<std::string> entry;
  std::optional<std::string> read_error, write_error;
  std::optional<LogLine> log;
  std::optional<std::string> entry_after;
};

class CheckLaunchAtLogin : public ::testing::TestWithParam<CheckCase> {};

// In every case the call must return normally: a failure comes back as a log line with the entry
// unchanged.
TEST_P(CheckLaunchAtLogin, RepairsOrLogsWithoutStoppingStartUp) {
  const CheckCase& c = GetParam();
  MemoryStore store;
  store.value = c.entry;
  store.read_error = c.read_error;
  store.write_error = c.write_error;

  EXPECT_EQ(check_launch_at_login(c.program, kInstalled, store), c.log) << c.name;
  EXPECT_EQ(store.value, c.entry_after) << c.name;
  // The expected count follows from the case itself: one write if the text should change, none if
  // not. For "already right" both texts are equal, so writing the same value again would fail
  // here.
  EXPECT_EQ(store.writes, c.entry != c.entry_after ? 1 : 0) << c.name;
}

LogLine error(std::string text) {
  return {LogLevel::Error, std::move(text)};
}

// The cases also fix the order of the checks. /opt/\xff/solvaro has no marker beside it, yet an
// error is expected instead of silence, so the UTF-8 check must come before the installed check.
// The build folder copy is installed nowhere, so an entry naming another program stays as it is
// and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLaunchAtLogin,
    ::testing::Values(
        CheckCase{"never enabled", kProgram, std::nullopt, {}, {}, std::nullopt, std::nullopt},
        CheckCase{"build folder copy",
                  fs::path("/home/dev/build/solvaro"),
                  R"("/elsewhere/solvaro" --hidden)",
                  {},
                  {},
                  std::nullopt,
                  R"("/elsewhere/solvaro" --hidden)"},
        CheckCase{
            "moved",
            kProgram,
            R"("/usr/local/solvaro" --hidden)",
            {},
            {},
            LogLine{
                LogLevel::Warn,
                R"(Launch at login ran "/usr/local/solvaro" --hidden; it now runs "/opt/solvaro/solvaro" --hidden)"},
            R"("/opt/solvaro/solvaro" --hidden)"},
        CheckCase{"already right",
                  kProgram,
                  R"("/opt/solvaro/solvaro" --hidden)",
                  {},
                  {},
                  std::nullopt,
                  R"("/opt/solvaro/solvaro" --hidden)"},
        CheckCase{
            "unreadable entry",
            kProgram,
            "/usr/local/solvaro --hidden",
            {},
            {},
            error("Launch at login not checked: autostart/Solvaro.desktop: no executable can be read from "
                  "/usr/local/solvaro --hidden"),
            "/usr/local/solvaro --hidden"},
        CheckCase{
            "own path unknown",
            core::fail("No such file or directory"),
            R"("/x" --hidden)",
            {},
            {},
            error("Launch at login not checked: the app's own path is unknown: No such file or directory"),
            R"("/x" --hidden)"},
        CheckCase{"path not UTF-8",
                  fs::path("/opt/\xff/solvaro"),
                  R"("/x" --hidden)",
                  {},
                  {},
                  error("Launch at login not checked: the app's path is not UTF-8"),
                  R"("/x" --hidden)"},
        CheckCase{"read fails",
                  kProgram,
                  R"("/x")",
                  "Permission denied",
                  {},
                  error("Launch at login not checked: autostart/Solvaro.desktop: Permission denied"),
                  R"("/x")"},
        CheckCase{"write fails",
                  kProgram,
                  R"("/x")",
                  {},
                  "Read-only file system",
                  error("Launch at login not checked: autostart/Solvaro.desktop: Read-only file system"),
                  R"("/x")"}));

// The marker is looked for in the program's own folder: /opt/solvaro/solvaro leads to
// /opt/solvaro/uninstall.exe. A bare file name has no folder to look in, so the answer is no even
// when the callback says yes to everything.
TEST(IsInstalledCopy, LooksForTheMarkerBesideTheProgram) {
  EXPECT_TRUE(is_installed_copy(kProgram, kInstalled));
  EXPECT_FALSE(is_installed_copy("/opt/other/solvaro", kInstalled));
  EXPECT_FALSE(is_installed_copy("solvaro", [](const fs::path&) { return true; }));  // no folder
}

TEST(AutostartFile, ReadsAndReplacesOnlyTheEntryGroupsExecValue) {
  // Three Exec lines compete here: one in another group, the wanted one, and a second one in the
  // right group. The wanted line has spaces around its equals sign and holds the file format's
  // escapes, a doubled backslash and \s for a space. The line ends are CR LF and the last line has
  // none.
  const std::string file =
      "# comment\r\n[Other]\r\nExec=not this\r\n[Desktop Entry]\r\nType=Application\r\n"
      "Exec = \"/opt/my\\\\dir/solvaro\"\\s--hidden\r\nName=Solvaro\r\nExec=second";
  EXPECT_EQ(read_exec_value(file), R"("/opt/my\dir/solvaro" --hidden)");
  // The new value is escaped on the way in, so /new\path is stored with two backslashes, while its
  // space is written plainly. Only that one line changes: the CR LF ends, the other groups and the
  // second Exec stay byte for byte.
  EXPECT_EQ(replace_exec_value(file, R"("/new\path" --hidden)"),
            "# comment\r\n[Other]\r\nExec=not this\r\n[Desktop Entry]\r\nType=Application\r\n"
            "Exec=\"/new\\\\path\" --hidden\r\nName=Solvaro\r\nExec=second");
  // The search stops counting at the next group header, so the Exec under [Other] cannot stand in
  // for the missing one.
  EXPECT_EQ(error_of(read_exec_value("[Desktop Entry]\nName=x\n[Other]\nExec=y\n")),
            "the autostart entry has no Exec line");
  // With no Exec line to replace the call fails; it does not add one.
  EXPECT_FALSE(replace_exec_value("", "x"));
}

TEST(AutostartFile, PathFollowsTheXdgConfigHome) {
  EXPECT_EQ(autostart_entry_path("Solvaro", "/cfg", "/home/u"), fs::path("/cfg/autostart/Solvaro.desktop"));
  // A relative config folder is ignored, just like an unset one, and the home folder's .config is
  // used.
  EXPECT_EQ(autostart_entry_path("Solvaro", "relative", "/home/u"),
            fs::path("/home/u/.config/autostart/Solvaro.desktop"));
  EXPECT_EQ(autostart_entry_path("Solvaro", nullptr, "/home/u"),
            fs::path("/home/u/.config/autostart/Solvaro.desktop"));
  // With neither variable there is no folder to build a path from, so the result is empty.
  EXPECT_FALSE(autostart_entry_path("Solvaro", nullptr, nullptr));
}

class AutostartFileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_ / "autostart");
    fs::create_directories(root_ / "app");
    // The marker makes root_/app an installed copy. The program file itself is never created, so
    // the check must work from its path alone.
    std::ofstream(root_ / "app" / "uninstall.exe") << "";
  }

  // An empty or missing file gives an empty string, so a caller that cares about the difference
  // has to test for the file separately.
  static std::string slurp(const fs::path& p) {
    std::ostringstream s;
    s << std::ifstream(p).rdbuf();
    return s.str();
  }

  // Must stay declared before root_: members are initialised in the order of declaration, and
  // root_ copies its path.
  core::testing::TempDir temp_;
  const fs::path root_ = temp_.path;
};

TEST_F(AutostartFileStoreTest, RewritesARealEntryOnceAndKeepsTheRestOfTheFile) {
  const fs::path entry = root_ / "autostart" / "Solvaro.desktop";
  const fs::path program = root_ / "app" / "solvaro";
  const auto exists = [](const fs::path& p) { return fs::exists(p); };
  AutostartFileStore store(entry);

  EXPECT_EQ(store.read(), std::nullopt);  // no file: never enabled, nothing created
  EXPECT_EQ(check_launch_at_login(program, exists, store), std::nullopt);
  EXPECT_FALSE(fs::exists(entry));

  // The stream is a temporary that closes at the end of the statement, so the whole file is on
  // disk before the check reads it.
  std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=\"/old/solvaro\" --hidden\nX-Keep=1\n";
  // Owner-only access, compared again after the rewrite: a file put in its place with default
  // permissions would usually be readable by others.
  fs::permissions(entry, fs::perms::owner_read | fs::perms::owner_write);
  const auto line = check_launch_at_login(program, exists, store);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->level, LogLevel::Warn);
  EXPECT_EQ(slurp(entry),
            "[Desktop Entry]\nType=Application\nExec=\"" + program.string() + "\" --hidden\nX-Keep=1\n");
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()),
            1);  // no temporary left

  EXPECT_EQ(check_launch_at_login(program, exists, store), std::nullopt);  // the next start finds it right
}

// The byte 0xFF never occurs in UTF-8, so the read must fail instead of passing on text that
// cannot be logged or compared.
TEST_F(AutostartFileStoreTest, RefusesAnEntryThatIsNotText) {
  const fs::path entry = root_ / "autostart" / "Solvaro.desktop";
  std::ofstream(entry) << "[Desktop Entry]\nExec=\"/old/\xff\"\n";
  AutostartFileStore store(entry);
  EXPECT_EQ(error_of(store.read()), "the autostart entry is not UTF-8 text");
}

}  // namespace
}  // namespace solvaro::login_item
