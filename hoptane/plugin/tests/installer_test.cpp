/*
 * Checks how installer command lines are built, which leftover files are deleted, where installer
 * files are put and how an update is handed to its installer. The command-line tests compare
 * strings, while the folder tests work on real files in a scratch folder. Installing goes through
 * a port: a recording one shows how far a refused update got, and the system one writes and starts
 * real files. Since a successful hand-over ends the process, the last test does it in a forked
 * child and reads the arguments back through a FIFO.
 */
#include "hoptane/installer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "hoptane/update_signature.hpp"
#include "peer.hpp"
#include "temp_dir.hpp"

namespace hoptane {
namespace {

namespace fs = std::filesystem;
using Mode = WindowsUpdateInstallMode;
using Args = std::vector<std::string>;

// The span borrows the text, so the text must outlive it.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(InstallerCommand, SwitchesAndQuotingPerBundle) {
  struct Case {
    BundleType bundle;
    std::string file;
    Mode mode;
    bool restart;
    Args start, extra;
    std::string program, parameters;
  };
  const std::string exe = R"(C:\Temp\zk_update_My_App_x1y2z3.exe)";
  const std::string msi = R"(C:\Temp\zk_update_My_App_x1y2z3.msi)";
  // MSI launch arguments are quoted as arguments and then again as a property value, where quotes
  // are doubled: say "hi" becomes "say \"hi\"", whose quotes are then doubled inside an outer
  // pair. Under NSIS a launch argument starting with a slash is quoted, which keeps /minimized
  // apart from the installer's switches. Extra arguments are passed as written; for NSIS they go
  // last, since its /D= takes the rest of the line, spaces included, without quotes. NSIS basic_ui
  // adds no mode switch, and /R is left out there even though a restart is asked for.
  const std::vector<Case> cases = {
      {BundleType::Msi, msi, Mode::passive, true, {"--hidden"}, {}, R"(C:\Windows\System32\msiexec.exe)",
       R"(/i C:\Temp\zk_update_My_App_x1y2z3.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="--hidden")"},
      {BundleType::Msi, R"(C:\My Temp\a.msi)", Mode::quiet, false, {"--hidden"}, {}, R"(C:\Windows\System32\msiexec.exe)",
       R"(/i "C:\My Temp\a.msi" /quiet /promptrestart)"},
      {BundleType::Msi, msi, Mode::basic_ui, true, {R"(say "hi")"}, {}, R"(C:\Windows\System32\msiexec.exe)",
       R"(/i C:\Temp\zk_update_My_App_x1y2z3.msi /qb+ /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="""say \""hi\""""")"},
      {BundleType::Msi, msi, Mode::passive, true, {}, {R"(/D=C:\Program Files\App)"}, R"(C:\Windows\System32\msiexec.exe)",
       R"(/i C:\Temp\zk_update_My_App_x1y2z3.msi /passive /promptrestart /D=C:\Program Files\App AUTOLAUNCHAPP=True LAUNCHAPPARGS="")"},
      {BundleType::Msi, msi, Mode::passive, true, {"/minimized"}, {}, R"(C:\Windows\System32\msiexec.exe)",
       R"(/i C:\Temp\zk_update_My_App_x1y2z3.msi /passive /promptrestart AUTOLAUNCHAPP=True LAUNCHAPPARGS="/minimized")"},
      {BundleType::Nsis, exe, Mode::quiet, true, {"--hidden"}, {}, exe, "/S /R /UPDATE /ARGS --hidden"},
      {BundleType::Nsis, exe, Mode::basic_ui, true, {"--hidden"}, {}, exe, "/UPDATE /ARGS --hidden"},
      {BundleType::Nsis, exe, Mode::passive, false, {"/minimized"}, {R"(/D=C:\Program Files\App)"}, exe,
       R"(/P /UPDATE /ARGS "/minimized" /D=C:\Program Files\App)"},
  };
  for (const Case& c : cases) {
    const InstallerCommand command =
        installer_command(c.bundle, c.file, c.mode, c.restart, c.start, c.extra, std::string(R"(C:\Windows)"));
    EXPECT_EQ(command.program, c.program);
    EXPECT_EQ(command.parameters(), c.parameters);
  }
  // With no Windows folder known, the bare program name is used in place of a full path.
  EXPECT_EQ(installer_command(BundleType::Msi, msi, Mode::passive, false, {}, {}, std::nullopt).program, "msiexec.exe");
}

TEST(InstallerCommand, QuotedArgumentsSplitBackToThemselves) {
  // Backslashes are doubled where a quote follows them. In a\"b the backslash becomes two and the
  // quote gets one of its own, making three; in a\b nothing changes. The last backslash of "a b\"
  // is doubled because the closing quote comes after it. An empty argument needs a pair of quotes
  // to exist at all, and a byte that is not valid UTF-8 becomes the replacement character.
  const std::vector<std::pair<std::string, std::string>> fixed = {
      {"", R"("")"},           {"a b", R"("a b")"},        {R"(a\"b)", R"(a\\\"b)"},
      {R"(a b\)", R"("a b\\")"}, {R"(a\b)", R"(a\b)"},     {"bad\xFF", "bad\xEF\xBF\xBD"},
  };
  for (const auto& [argument, quoted] : fixed) EXPECT_EQ(quote_installer_arg(argument, false), quoted) << argument;

  // The fixed seed repeats the same arguments on each run, so a failure can be reproduced. The
  // alphabet is mostly characters that affect quoting or splitting.
  std::mt19937 random(7);
  const std::string alphabet = "ab \\\"\t/x";
  for (int round = 0; round < 500; ++round) {
    // Makes one to four arguments of zero to six characters, so empty arguments are covered too.
    Args arguments(1 + random() % 4);
    for (auto& argument : arguments) {
      for (std::size_t n = random() % 7; n > 0; --n) argument += alphabet[random() % alphabet.size()];
    }
    // Both quoting styles must split back to the same list: the additional quotes NSIS needs may
    // not become part of an argument.
    for (const bool nsis : {false, true}) {
      InstallerCommand command;
      for (const auto& argument : arguments) command.arguments.push_back(quote_installer_arg(argument, nsis));
      EXPECT_EQ(split_installer_parameters(command.parameters()), arguments) << command.parameters();
    }
  }
}

TEST(LeftoverInstallers, OnlyThisAppsRegularInstallerFilesGo) {
  EXPECT_EQ(installer_file_prefix("My App"), "zk_update_My_App_");
  // Replacement goes by character and not by byte: the two bytes of the accented letter give one
  // underscore, and the second one was in the name already. Dots, hyphens and digits are kept.
  EXPECT_EQ(installer_file_prefix("caf\xC3\xA9_v1.2-x"), "zk_update_caf__v1.2-x_");

  core::testing::TempDir folder;
  // The first two names are the ones to be deleted: this app's prefix, and the form with no app
  // name, where letters and digits follow directly. Another app's name, another extension or an
  // underscore in the random part keeps a file.
  for (const char* name : {"zk_update_My_App_a8Qz3k.exe", "zk_updateab12CD.msi", "zk_update_Other_q1w2e3.exe",
                           "zk_updateab12CD.zip", "zk_updateab_2CD.msi"}) {
    peer::write_file(folder.path / name, "x");
  }
  fs::create_directory(folder.path / "zk_update_My_App_x.exe");
  // The link has a matching name and points to a regular file, so it survives only if the link
  // itself is examined and not its target.
  fs::create_symlink(folder.path / "zk_update_Other_q1w2e3.exe", folder.path / "zk_update_My_App_link12.exe");
  remove_leftover_installers("My App", folder.path);
  // A set, because directory iteration has no defined order.
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder.path)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"zk_update_Other_q1w2e3.exe", "zk_updateab12CD.zip", "zk_updateab_2CD.msi",
                                         "zk_update_My_App_x.exe", "zk_update_My_App_link12.exe"}));
}

// Records what the installer step asks of it and ends nothing.
class RecordingPort final : public InstallerPort {
 public:
  explicit RecordingPort(fs::path folder) : folder_(std::move(folder)) {}
  [[nodiscard]] fs::path folder() const override { return folder_; }
  std::expected<std::unique_ptr<InstallerFile>, UpdaterError> create(std::string_view, std::string_view,
                                                                   std::span<const std::uint8_t>) override {
    // Counting and then failing tells two outcomes apart: an update refused before a file was
    // requested leaves the count at zero, while one that got this far reports the file error.
    ++created;
    return std::unexpected(updater_error::InstallerFileFailed{});
  }
  void exit_for_installer() override {}
  int created = 0;

 private:
  fs::path folder_;
};

TEST(InstallUpdate, RefusesWhatItCannotInstall) {
  core::testing::TempDir folder;
  RecordingPort port(folder.path);
  struct Case {
    BundleType bundle;
    std::string bytes;
  };
  // The first three begin with ZIP signatures: a local file header, the end record of an empty
  // archive, and the marker of a split archive followed by a file header. The others carry bytes
  // that are acceptable for NSIS, so it is the bundle type that gets them refused.
  const std::vector<Case> refused = {
      {BundleType::Nsis, std::string("PK\x03\x04rest", 8)}, {BundleType::Msi, std::string("PK\x05\x06", 4)},
      {BundleType::Nsis, std::string("PK00PK\x03\x04", 8)}, {BundleType::Unknown, "MZ installer"},
      {BundleType::Deb, "MZ installer"},                   {BundleType::AppImage, "MZ installer"},
  };
  Update update;
  update.app_name = "My App";
  for (const Case& c : refused) {
    const auto outcome = install_update(update, bytes_of(c.bytes), InstallEnvironment{c.bundle, port, std::nullopt});
    ASSERT_FALSE(outcome);
    EXPECT_EQ(write_updater_error(outcome.error()), "invalid updater binary format");
  }
  // The refusals happened before the port was asked to create a file.
  EXPECT_EQ(port.created, 0);
  // The same kind of bytes under NSIS pass the format check and reach the port, whose failure is
  // then reported.
  const auto no_file = install_update(update, bytes_of("MZ"), InstallEnvironment{BundleType::Nsis, port, std::nullopt});
  EXPECT_EQ(write_updater_error(no_file.error()), "failed to create temporary directory");
}

TEST(InstallUpdate, AnInstallerThatCannotStartIsRemoved) {
  core::testing::TempDir scratch;
  const auto port = system_installer_port(scratch.path / "installers");
  Update update;
  update.app_name = "My App";
  bool hook_ran = false;
  update.on_before_exit = std::make_shared<const std::function<void()>>([&] { hook_ran = true; });
  // These bytes are not a ZIP archive, so they pass the format check and are written out; the
  // failure comes when the system is asked to start them.
  const auto outcome = install_update(update, bytes_of("neither a program nor a script"),
                                      InstallEnvironment{BundleType::Nsis, *port, std::nullopt});
  ASSERT_FALSE(outcome);
  EXPECT_EQ(write_updater_error(outcome.error()), "Failed to install package");
  // The hook has run although the installer did not start, so a hook cannot take its call as proof
  // that the process will end.
  EXPECT_TRUE(hook_ran);
  // The file is removed after the failed start, while the folder made for it stays.
  EXPECT_TRUE(fs::is_empty(scratch.path / "installers"));
  struct stat info {};
  ASSERT_EQ(::stat((scratch.path / "installers").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions, which must admit the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A folder of a predictable name in the shared temporary folder may be
// someone else's: the installers go below folders only this user can write.
TEST(InstallUpdate, AFolderAnotherUserMadeInTheTemporaryFolderDoesNotBlockIt) {
  core::testing::TempDir scratch;
  const fs::path temp_root = scratch.path / "tmp", runtime = scratch.path / "run",
                 data = scratch.path / "data";
  for (const fs::path& folder : {temp_root, runtime, data}) fs::create_directory(folder);
  ASSERT_EQ(::chmod(runtime.c_str(), 0700), 0);  // as a user's runtime folder is
  // Another user's folder at the name earlier versions used (a foreign
  // owner when the test runs as root, else a mode no private folder has).
  const fs::path squatted = temp_root / ("solvaro-installers-" + std::to_string(::getuid()));
  ASSERT_EQ(::mkdir(squatted.c_str(), 0777), 0);
  // mkdir applies the umask, which would turn 0777 into 0755 under a umask of 022; chmod sets the
  // mode exactly.
  ASSERT_EQ(::chmod(squatted.c_str(), 0777), 0);
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(squatted.c_str(), 65534, 65534), 0);
  }
  // An unset variable is remembered as an empty string, which is why an empty value is restored
  // below by unsetting it.
  const std::string old_tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  ::setenv("TMPDIR", temp_root.c_str(), 1);

  struct Case {
    const char* runtime_dir;
    fs::path folder;
  };
  // A usable runtime folder wins. A null, empty or relative value falls back to the data folder,
  // even though a folder named "run" does exist in the scratch folder.
  for (const Case& c :
       {Case{runtime.c_str(), runtime / "solvaro-installers"}, Case{nullptr, data / "installers"},
        Case{"", data / "installers"}, Case{"run", data / "installers"}}) {
    const fs::path folder = installer_folder(c.runtime_dir, data);
    EXPECT_EQ(folder, c.folder);
    // The pointer to the port is a temporary and is gone after this statement, yet the created
    // file is still asked for its path below.
    const auto created = system_installer_port(folder)->create("zk_update_", ".exe", bytes_of("MZ"));
    ASSERT_TRUE(created) << write_updater_error(created.error());
    EXPECT_EQ((*created)->path().parent_path(), c.folder);
  }
  old_tmpdir.empty() ? ::unsetenv("TMPDIR") : ::setenv("TMPDIR", old_tmpdir.c_str(), 1);
}

// $XDG_RUNTIME_DIR is taken only when it is what a runtime folder must be:
// the user's own, mode 0700, itself and not a link; any other could be
// squatted or swapped under the updater.
TEST(InstallUpdate, TheRuntimeFolderIsUsedOnlyWhenItIsTheUsersOwnAndPrivate) {
  core::testing::TempDir scratch;
  const fs::path data = scratch.path / "data", own = scratch.path / "own", open = scratch.path / "open",
                 foreign = scratch.path / "foreign", linked = scratch.path / "linked",
                 missing = scratch.path / "missing";
  for (const fs::path& folder : {own, open, foreign}) ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // Still the user's own folder, but others may now read it, which is enough for it to be passed
  // over.
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  // Another user's (when the test runs as root), else one his group may write.
  if (::getuid() == 0) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  } else {
    ASSERT_EQ(::chmod(foreign.c_str(), 0770), 0);
  }
  // The target is the folder that qualifies by itself, so a refusal here is due to the link alone.
  fs::create_directory_symlink(own, linked);
  struct Case {
    const fs::path& runtime_dir;
    fs::path folder;
  };
  for (const Case& c : {Case{own, own / "solvaro-installers"}, Case{open, data / "installers"},
                        Case{foreign, data / "installers"}, Case{linked, data / "installers"},
                        Case{missing, data / "installers"}}) {
    EXPECT_EQ(installer_folder(c.runtime_dir.c_str(), data), c.folder) << c.runtime_dir;
  }
}

TEST(InstallUpdate, HandsOverToASignedScriptAndExits) {
  core::testing::TempDir scratch;
  peer::MinisignPeer key(scratch);
  const fs::path fifo = scratch.path / "arguments";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // printf repeats its format for each argument, so the bars show where one ends: the two
  // arguments "a b" and "c" would arrive as "a b|c|".
  const std::string installer = "#!/bin/sh\nprintf '%s|' \"$@\" > " + peer::quote(fifo.string()) + "\n";

  Update update;
  update.app_name = "My App";
  update.version = "9.0.0";
  update.config.pubkey = key.pubkey();
  // The signature covers the installer text, and its trusted comment names the same version as the
  // update.
  update.signature = core::base64_encode(key.sign(installer, "timestamp:1\tversion:9.0.0"), core::kBase64Standard);
  // The first entry is the program's own path. It is not passed on: the installer receives
  // --hidden without it.
  update.current_exe_args = {"/opt/solvaro/solvaro", "--hidden"};

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child leaves through _exit, which runs no destructors, so it does not delete the scratch
    // folder the parent is still using.
    if (!verify_update_signature(update, bytes_of(installer))) ::_exit(3);
    const auto port = system_installer_port(scratch.path / "installers");
    (void)install_update(update, bytes_of(installer), InstallEnvironment{BundleType::Nsis, *port, std::nullopt});
    ::_exit(4);  // only when the installer did not start
  }
  std::ifstream from_installer(fifo);  // opens once the installer writes
  // Reads until the script closes its end of the FIFO, so the text is complete before the child is
  // waited for.
  const std::string received{std::istreambuf_iterator<char>(from_installer), std::istreambuf_iterator<char>()};
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // Zero comes from the hand-over itself ending the process; the child's own exits use 3 and 4.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // With the install mode and restart left at their defaults, the installer is run as passive and
  // with a restart.
  EXPECT_EQ(received, "/P|/R|/UPDATE|/ARGS|--hidden|");
}

}  // namespace
}  // namespace hoptane
