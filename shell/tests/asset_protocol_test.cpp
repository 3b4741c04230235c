/*
 * Builds a small data folder in a temporary directory, makes an asset scope over it from the
 * program's own allow and deny lists, and asks serve_asset_path for files by request path. The
 * answer is either an open file with its type and size, or an error whose kind tells a refusal
 * from an absent file. The cases together require that a path is decoded and resolved first and
 * judged by where it ends up, with a denial winning over a grant.
 */
#include "shell/asset_protocol.hpp"

#include <gtest/gtest.h>

#include "shell/context.hpp"
#include "temp_dir.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Turns a file path into the request form: a leading slash, then the path with every byte but
// letters, digits, '-', '_' and '.' escaped. The separators are escaped too, so "/tmp/a" becomes
// "/%2Ftmp%2Fa".
std::string encode(const std::string& path) {
  std::string out = "/";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      // Room for '%', two hex digits and the closing NUL. The loop takes bytes as unsigned char,
      // so one above 0x7F still prints as two digits.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

struct AssetFixture : ::testing::Test {
  testing::TempDir root;
  fs::path app_data = root.path / "data";
  AssetScope scope;

  void SetUp() override {
    root.write("data/media/t1/photo.png", "\x89PNG\r\n\x1a\n....");
    root.write("data/branding/logo.svg", "<svg/>");
    root.write("data/solvaro.db", "SQLite format 3");
    root.write("data/hoptane/sequences.json", "{}");
    root.write("outside/secret.txt", "secret");
    // Needs the folder media/t1, which writing photo.png has already made.
    fs::create_symlink(root.path / "outside/secret.txt", app_data / "media/t1/link.png");
    scope = make_asset_scope(app_data, kAssetScopeAllow, kAssetScopeDeny);
  }
};

TEST_F(AssetFixture, ServesFilesInsideTheScopeWithTheirType) {
  auto photo = serve_asset_path(scope, encode((app_data / "media/t1/photo.png").string()));
  ASSERT_TRUE(photo) << photo.error().message;
  EXPECT_EQ(photo->mime, "image/png");
  // Eight signature bytes and four dots.
  EXPECT_EQ(photo->size, 12u);

  auto logo = serve_asset_path(scope, (app_data / "branding/logo.svg").string());  // unencoded form
  ASSERT_TRUE(logo) << logo.error().message;
  EXPECT_EQ(logo->mime, "image/svg+xml");
}

TEST_F(AssetFixture, RefusesWhatResolvesOutsideOrIsDenied) {
  auto d = app_data.string();
  // The requests mix plain and escaped "..", a link, denied names and malformed text.
  // "/media/../../outside" climbs from data/media to the root and down again. The file outside
  // that does not exist must also read as forbidden, so the answer does not tell whether it is
  // there.
  for (const auto& request : {
           encode((root.path / "outside/secret.txt").string()),
           encode(d + "/media/../../outside/secret.txt"),
           "/" + d + "/media/%2E%2E/%2E%2E/outside/secret.txt",
           encode(d + "/media/t1/link.png"),  // symlink out of the scope
           encode(d + "/solvaro.db"),
           encode(d + "/media/../solvaro.db"),
           encode(d + "/hoptane/sequences.json"),
           encode(d),  // the folder itself is not below it
           encode(root.path.string() + "/outside/missing.png"),
           "/" + d + "/media/%zz",
           "/" + d + "/media/t1/photo.png%00.txt",
       }) {
    auto served = serve_asset_path(scope, request);
    ASSERT_FALSE(served) << request;
    EXPECT_TRUE(served.error().message.starts_with("forbidden path: ")) << served.error().message;
    EXPECT_EQ(served.error().kind, core::ErrorKind::refused) << request;
  }
}

// One row for each state file the program keeps beside the media: each is
// refused though the allow list grants the whole data folder.
TEST_F(AssetFixture, RefusesEveryStateFileOfTheProgram) {
  for (const char* rel : {"solvaro.db", "solvaro.db-wal", "solvaro.db-shm", "solvaro.db-journal",
                          "offline_identity.json", "offline_identity.json.tmp", "tenant_registry.json",
                          "tenant_registry.json.tmp", "tenant_directory.json", "hoptane/sequences.json",
                          "webview/storage/localstorage.sqlite3", "logs/solvaro.log"}) {
    // The file really exists, so the refusal cannot come from its absence. The expected message
    // holds the plain path, without the slash and escapes that encode added.
    auto file = root.write(std::string("data/") + rel, "state");
    auto served = serve_asset_path(scope, encode(file.string()));
    ASSERT_FALSE(served) << rel;
    EXPECT_EQ(served.error().message, "forbidden path: " + file.string()) << rel;
  }
}

TEST_F(AssetFixture, MissingFileInsideTheScopeIsNotFound) {
  auto served = serve_asset_path(scope, encode((app_data / "media/none.png").string()));
  ASSERT_FALSE(served);
  EXPECT_TRUE(served.error().message.starts_with("asset not found: ")) << served.error().message;
  EXPECT_EQ(served.error().kind, core::ErrorKind::not_found);
}

// The scope is made through the link while the first request names the real folder, so they match
// only once links are resolved. The deny list has to hold through the alias as well.
TEST_F(AssetFixture, ADataFolderReachedThroughASymlinkStillMatches) {
  fs::create_symlink(app_data, root.path / "alias");
  auto aliased = make_asset_scope(root.path / "alias", kAssetScopeAllow, kAssetScopeDeny);
  EXPECT_TRUE(serve_asset_path(aliased, encode((app_data / "media/t1/photo.png").string())));
  EXPECT_FALSE(serve_asset_path(aliased, encode((root.path / "alias/solvaro.db").string())));
}

}  // namespace
}  // namespace shell
