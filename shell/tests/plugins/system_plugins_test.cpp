// The opener, operating-system and launch-at-login plugins.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/base/autostart_file.hpp"
#include "shell/plugins/autostart.hpp"
#include "shell/plugins/opener.hpp"
#include "shell/plugins/os.hpp"
#include "shell/tests/plugins/call.hpp"
#include "shell/tests/temp_dir.hpp"

namespace shell::plugins {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::ok;
using testing::refused;

// The launcher passed to the constructor records each argv and reports success, so the test starts
// no program and can inspect exactly what would have been run.
TEST(OpenerPlugin, HandsOnlyScopedAddressesToTheDesktopAsOneArgument) {
  std::vector<std::vector<std::string>> launched;
  OpenerPlugin opener([&](const std::vector<std::string>& argv) -> core::Result<void> {
    launched.push_back(argv);
    return {};
  });
  for (const char* url :
       {"https://example.com/a?b=c", "http://example.com", "mailto:a@b.co", "tel:+441234"}) {
    EXPECT_EQ(call(opener, "open_url", fmt::format(R"({{"url":"{}"}})", url)), ok("null")) << url;
  }
  // The last address contains a valid https link but begins with "-x", so finding an allowed
  // scheme somewhere in the text is not enough. Passed on as it stands, it could be read as an
  // option by the launched program.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "-x https://a.b"}) {
    EXPECT_EQ(call(opener, "open_url", fmt::format(R"({{"url":"{}"}})", url)),
              refused(std::string("Not allowed to open url ") + url));
  }
  // Calling the method directly, without the JSON command layer, must give the same refusal text.
  EXPECT_EQ(opener.open_external("ftp://host/file").error().message,
            "Not allowed to open url ftp://host/file");
  // Four accepted addresses give four launches; the five refused ones, ftp included, must never
  // reach the launcher. The assert also guards the indexing of launched[3] below.
  ASSERT_EQ(launched.size(), 4u);
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/a?b=c"}));
  EXPECT_EQ(launched[3], (std::vector<std::string>{"xdg-open", "tel:+441234"}));

  EXPECT_EQ(call(opener, "open_url", "{}"),
            refused("invalid args `url` for command `open_url`: command open_url missing required key url"));
  EXPECT_EQ(call(opener, "reveal_item_in_dir", R"({"path":"relative/x"})"),
            refused("Not allowed to open path relative/x"));
}

// The path guard decides what may be revealed, and a refusal reads the same whether or not the
// file exists, so the page cannot use this command to probe the disk.
TEST(OpenerPlugin, RevealsOnlyWhatThePageMayReadAndTellsNothingOfOtherPaths) {
  testing::TempDir dir;
  const fs::path data = dir.path / "data";
  const auto photo = dir.write("data/photos/a.jpg", "x");
  dir.write("data/solvaro.db", "state");
  dir.write("home/.ssh/id_rsa", "key");
  const auto guard = acl::PathGuard::create(
      {dir.path / "config", data, data, dir.path / "cache", data / "logs", data / "webview"});
  // Stops here if the guard could not be built, since it is dereferenced below. The opener is
  // given its address, so the guard is declared first and outlives it.
  ASSERT_TRUE(guard);
  std::vector<std::vector<std::string>> launched;
  OpenerPlugin opener(
      [&](const std::vector<std::string>& argv) -> core::Result<void> {
        launched.push_back(argv);
        return {};
      },
      &*guard);
  EXPECT_EQ(call(opener, "reveal_item_in_dir", fmt::format(R"({{"path":"{}"}})", photo.string())), ok("null"));
  // id_rsa exists and its neighbour "missing" does not, yet both get the same answer. solvaro.db
  // is refused although it lies in the same data folder as the permitted photo.
  for (const fs::path& p : {dir.path / "home/.ssh/id_rsa", dir.path / "home/.ssh/missing", data / "solvaro.db",
                            data / "photos/missing.jpg"}) {
    EXPECT_EQ(call(opener, "reveal_item_in_dir", fmt::format(R"({{"path":"{}"}})", p.string())),
              refused("Not allowed to open path " + p.string()));
  }
  // Only the photo led to a launch, and the argument is its parent folder, not the file itself.
  EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", (data / "photos").string()}}));
}

// The address passes the scheme check, so the error comes from the real spawn_detached, and its
// text must reach the caller unchanged.
TEST(OpenerPlugin, ReportsAProgramThatCannotStart) {
  OpenerPlugin opener(
      [](const std::vector<std::string>&) { return spawn_detached({"/nonexistent/opener"}); });
  EXPECT_EQ(call(opener, "open_url", R"({"url":"https://a.b"})"),
            refused("could not start /nonexistent/opener: No such file or directory"));
}

TEST(OsPlugin, AnswersLinuxFacts) {
  OsPlugin os;
  EXPECT_EQ(call(os, "platform"), ok("\"linux\""));
  EXPECT_EQ(call(os, "os_type"), ok("\"linux\""));
  EXPECT_EQ(call(os, "family"), ok("\"unix\""));
  EXPECT_EQ(call(os, "exe_extension"), ok("\"\""));
  EXPECT_EQ(call(os, "hostname"), refused("Command plugin:os|hostname not found"));
  struct Case {
    std::string_view posix;
    std::optional<std::string> tag;
  };
  // The encoding or modifier suffix is dropped and the underscore becomes a hyphen: "en_GB.UTF-8"
  // gives "en-GB". C, POSIX and an empty value name no language, so they give no tag.
  for (const Case& c : {Case{"en_GB.UTF-8", "en-GB"}, Case{"de_DE@euro", "de-DE"}, Case{"fr", "fr"},
                        Case{"C.UTF-8", std::nullopt}, Case{"POSIX", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(locale_tag(c.posix), c.tag) << c.posix;
  }
}

TEST(AutostartPlugin, WritesAnEntryTheLoginCheckCanReadAndRemovesIt) {
  shell::testing::TempDir dir;
  // The test never creates config/autostart, so enabling has to work when the folder is absent.
  const fs::path entry = dir.path / "config/autostart/Solvaro.desktop";
  const std::vector<std::string> args{"--hidden"};
  AutostartPlugin plugin(entry, "Solvaro", autostart_command_line("/opt/my app/solvaro", args));

  EXPECT_EQ(call(plugin, "is_enabled"), ok("false"));
  EXPECT_EQ(call(plugin, "disable"), ok("null"));  // nothing to remove is fine
  EXPECT_EQ(call(plugin, "enable"), ok("null"));
  EXPECT_EQ(call(plugin, "is_enabled"), ok("true"));
  std::stringstream text;
  text << std::ifstream(entry).rdbuf();
  // The space in "/opt/my app/solvaro" forces quotes around the program; without them it would
  // split into two words. The plain argument stays unquoted.
  EXPECT_EQ(core::read_exec_value(text.str()), R"("/opt/my app/solvaro" --hidden)");
  EXPECT_EQ(call(plugin, "enable"), ok("null"));  // again: replaced, not doubled
  // Counts everything in the folder, so a second entry or a leftover temporary file would fail
  // too.
  EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(call(plugin, "disable"), ok("null"));
  EXPECT_EQ(call(plugin, "is_enabled"), ok("false"));
}

}  // namespace
}  // namespace shell::plugins
