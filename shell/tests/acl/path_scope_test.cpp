/*
 * Tests which files a plugin call may read or write, mostly against a real folder tree with
 * symlinks. Each check first obtains the call's scopes from authorize, then asks the PathGuard
 * about a path and an access kind. The guard resolves symlinks before it decides, refuses the
 * program's state files even inside a readable folder, and limits writes to media folders and
 * picked paths. The last test swaps the disk for an injected canonicaliser.
 */
#include "shell/acl/path_scope.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "../temp_dir.hpp"

namespace shell::acl {
namespace {

namespace fs = std::filesystem;

// A real folder tree: the data folder is reached through a symlink (as a
// symlinked home would be), with state files, media and a few escape routes.
class PathScope : public ::testing::Test {
 protected:
  void SetUp() override {
    // Folders come first, because neither the streams nor the symlinks below create missing
    // parents.
    for (const char* dir : {"real/data/photos", "real/data/hoptane", "real/data/EBWebView",
                            "real/data/webview", "config", "cache", "outside"})
      fs::create_directories(root_ / dir);
    fs::create_directory_symlink(root_ / "real", root_ / "home");
    for (const char* file :
         {"real/data/solvaro.db", "real/data/solvaro.db-wal", "real/data/solvaro.db-shm",
          "real/data/solvaro.db-journal", "real/data/offline_identity.json",
          "real/data/offline_identity.json.tmp", "real/data/tenant_registry.json",
          "real/data/tenant_registry.json.tmp", "real/data/tenant_directory.json",
          "real/data/hoptane/sequences.json", "real/data/apns_token",
          "real/data/notes.txt", "real/data/EBWebView/Cookies", "real/data/webview/storage",
          "outside/secret.txt", "outside/picked.pdf"})
      std::ofstream(root_ / file) << "x";
    // Three traps inside a folder that is otherwise writable: a link to a file outside, a link to
    // the database, and a link to a whole outside folder.
    fs::create_symlink(root_ / "outside/secret.txt", root_ / "real/data/photos/escape.jpg");
    fs::create_symlink(root_ / "real/data/solvaro.db", root_ / "real/data/photos/db.jpg");
    fs::create_directory_symlink(root_ / "outside", root_ / "real/data/photos/out");

    // The guard is given the folders through the symlink, so it has to resolve them itself for
    // "real/data/notes.txt" to be accepted too. `data / "logs"` is not created here, which must
    // not stop the guard from being made.
    const fs::path data = root_ / "home/data";
    guard_.emplace(
        *PathGuard::create({root_ / "config", data, data, root_ / "cache", data / "logs", data / "webview"}));
  }

  // Joins the text without resolving anything, so ".." and symlinks reach the guard as written.
  std::string at(const char* rel) const { return (root_ / rel).string(); }
  // `key` picks the scopes the path is judged by, and it must name a granted command. The default
  // one has no command scope of its own, so the plugin's global scope decides.
  core::Result<fs::path> check(const std::string& path, Access access,
                               const char* key = "plugin:fs|read_file") {
    return guard_->check(path, access, *authorize(key, "main", Origin::App));
  }

  // Declared before `root_`, which is initialised from it.
  shell::testing::TempDir dir_;
  const fs::path root_ = dir_.path;
  // Optional because it can be built only once SetUp has laid out the tree.
  std::optional<PathGuard> guard_;
};

TEST_F(PathScope, ReadsTheAppFoldersButNeverTheProgramsState) {
  struct Case {
    const char* rel;
    bool allowed;
  };
  // "photos/new.jpg" and "config/x.json" do not exist on disk: a missing file in an allowed folder
  // is still allowed. The folders "hoptane" and "EBWebView" are refused themselves, not just what
  // they contain.
  for (const Case& c : {Case{"home/data/notes.txt", true},
                        Case{"real/data/notes.txt", true},
                        Case{"home/data", true},
                        Case{"home/data/photos/new.jpg", true},
                        Case{"config/x.json", true},
                        Case{"cache", true},
                        Case{"home/data/solvaro.db", false},
                        Case{"home/data/solvaro.db-wal", false},
                        Case{"home/data/solvaro.db-shm", false},
                        Case{"home/data/solvaro.db-journal", false},
                        Case{"home/data/offline_identity.json", false},
                        Case{"home/data/offline_identity.json.tmp", false},
                        Case{"home/data/tenant_registry.json", false},
                        Case{"home/data/tenant_registry.json.tmp", false},
                        Case{"home/data/tenant_directory.json", false},
                        Case{"home/data/hoptane/sequences.json", false},
                        Case{"home/data/hoptane", false},
                        Case{"home/data/EBWebView/Cookies", false},
                        Case{"home/data/EBWebView", false},
                        Case{"home/data/webview/storage", false},
                        Case{"outside/secret.txt", false},
                        Case{"home/data/photos/escape.jpg", false},  // symlink out of the scope
                        Case{"home/data/photos/db.jpg", false},      // symlink onto the database
                        Case{"home/data/photos/out/secret.txt", false}}) {
    const auto got = check(at(c.rel), Access::Read);
    EXPECT_EQ(got.has_value(), c.allowed) << c.rel;
    // Without the second condition an unexpected grant would go on to read an error that is not
    // there.
    if (!c.allowed && !got) {
      // The message quotes the path as asked for, so a refused symlink does not reveal its target.
      EXPECT_EQ(got.error().message, "forbidden path: " + at(c.rel));
    }
  }
  // The answer is the canonical path, the one the plugin must then open.
  EXPECT_EQ(check(at("home/data/notes.txt"), Access::Read), root_ / "real/data/notes.txt");
}

TEST_F(PathScope, RefusesEscapesBeforeLookingAtTheDisk) {
  // "photos/../notes.txt" would lead to a readable file and is refused all the same: a ".." is
  // enough, wherever it ends. In file URLs the escapes count as what they decode to, so "%2e%2e"
  // is "..". Also refused are a malformed escape (%zz), an encoded NUL (%00), a URL naming a host,
  // a relative path and an empty one.
  for (const std::string& path :
       {at("home/data/../outside/secret.txt"), at("home/data/photos/../notes.txt"),
        std::string("relative/notes.txt"), std::string(),
        "file://" + at("home/data/%2e%2e/outside/secret.txt"),
        "file://" + at("home/data/photos/%2E%2E/solvaro.db"), "file://" + at("home/data/%zz"),
        "file://" + at("home/data/a%00b"), std::string("file://host/etc/passwd")}) {
    const auto got = check(path, Access::Read);
    ASSERT_FALSE(got) << path;
    EXPECT_EQ(got.error().message, "forbidden path: " + path);
    EXPECT_EQ(got.error().kind, core::ErrorKind::refused) << path;
  }
  // An encoded name that is no escape is read like its plain form.
  EXPECT_EQ(check("file://" + at("home/data/notes%2Etxt"), Access::Read), root_ / "real/data/notes.txt");
}

TEST_F(PathScope, WritesOnlyIntoTheMediaFoldersAndPickedPaths) {
  // "documents/a/b.pdf" passes although none of its folders exist yet.
  for (const char* ok : {"home/data/photos/new.jpg", "home/data/photos", "home/data/documents/a/b.pdf",
                         "home/data/branding/logo.png", "home/data/exports/all.jsonl"})
    EXPECT_TRUE(check(at(ok), Access::Write, "plugin:fs|write_file")) << ok;
  // "config/x.json" may be read but not written. "photosx" shows that the folder name has to match
  // as a whole and not as a prefix of "photosx/a.jpg".
  for (const char* no : {"home/data/notes.txt", "home/data/solvaro.db", "home/data/photos/db.jpg",
                         "home/data/photos/escape.jpg", "config/x.json", "home/data/hoptane/install-id",
                         "home/data/photosx/a.jpg", "outside/picked.pdf"})
    EXPECT_FALSE(check(at(no), Access::Write, "plugin:fs|write_file")) << no;

  // The same file was refused for writing a few lines up; picking it is what opens it, for reading
  // as well as writing.
  ASSERT_TRUE(guard_->allow_picked(root_ / "outside/picked.pdf"));
  EXPECT_TRUE(check(at("outside/picked.pdf"), Access::Write, "plugin:fs|write_file"));
  EXPECT_TRUE(check(at("outside/picked.pdf"), Access::Read));
  EXPECT_FALSE(check(at("outside/secret.txt"), Access::Read));  // only the picked file

  // Picking succeeds here, but the check still refuses: the ban on state files outranks a picked
  // path.
  ASSERT_TRUE(guard_->allow_picked(root_ / "home/data/solvaro.db"));  // a dialog cannot open the state
  EXPECT_FALSE(check(at("home/data/solvaro.db"), Access::Read));
}

// The token file lies in the data folder, and both commands used here carry a scope of their own
// that names it.
TEST_F(PathScope, TheCommandScopeAddsThePushTokenFile) {
  const auto token = at("home/data/apns_token");
  EXPECT_TRUE(check(token, Access::Read, "plugin:fs|read_text_file"));
  EXPECT_TRUE(check(token, Access::Read, "plugin:fs|exists"));

  // The same scopes without the global one: only the token file remains.
  CallScopes only_command = *authorize("plugin:fs|exists", "main", Origin::App);
  // With the global scope emptied, the pattern for the token file is all that is left, so
  // "notes.txt", readable in the first test, is now refused.
  only_command.global = {};
  EXPECT_TRUE(guard_->check(token, Access::Read, only_command));
  EXPECT_FALSE(guard_->check(at("home/data/notes.txt"), Access::Read, only_command));
  // A media folder is writable only where the call's scopes reach it at all.
  EXPECT_FALSE(guard_->check(at("home/data/photos/new.jpg"), Access::Write, only_command));
}

TEST(PathGuard, CanonicalisationIsInjectedAndItsFailureRefuses) {
  int calls = 0;
  // Stands in for the disk: one path resolves outside the folders, one fails to resolve, and the
  // others are their own canonical form. None of them needs to exist.
  const auto fake = [&](const fs::path& p) -> core::Result<fs::path> {
    ++calls;
    if (p == "/data/link") return fs::path("/etc/passwd");
    if (p == "/data/broken") return core::fail("Too many levels of symbolic links");
    return p;
  };
  const auto guard =
      PathGuard::create({"/cfg", "/data", "/data", "/cache", "/data/logs", "/data/webview"}, fake);
  ASSERT_TRUE(guard);
  const CallScopes scopes = *authorize("plugin:fs|read_file", "main", Origin::App);
  EXPECT_EQ(guard->check("/data/file", Access::Read, scopes), fs::path("/data/file"));
  EXPECT_EQ(guard->check("/data/link", Access::Read, scopes).error().message, "forbidden path: /data/link");
  // The cause, "Too many levels of symbolic links", is dropped; the caller sees the same text as
  // for a forbidden path.
  EXPECT_EQ(guard->check("/data/broken", Access::Read, scopes).error().message,
            "forbidden path: /data/broken");
  EXPECT_GT(calls, 6);  // the six folders, then each checked path
  // A folder that is not absolute, "cfg", makes creation itself fail.
  EXPECT_FALSE(PathGuard::create({"cfg", "/data", "/data", "/cache", "/data/logs", "/data/webview"}, fake));
}

}  // namespace
}  // namespace shell::acl
