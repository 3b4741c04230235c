/*
 * Serves pages from embedded, compressed tables and checks the file chosen, its bytes, its type
 * and its policy. Most tests use a page packed at build time and compare it with its source files;
 * the rest build a small table by hand for cases that page lacks. A request is decoded, looked up,
 * and falls back to the single page when no file has that name. HTML answers then get nonces and a
 * composed policy.
 */
#include "shell/frontend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "pack.hpp"
#include "packed/shell_test_page.hpp"
#include "shell/context.hpp"

namespace shell {
namespace {

// Opened as binary so that the bytes stay as packed. A file that cannot be opened reads as an
// empty string, which the comparison then shows.
std::string read_source(const std::string& relative) {
  std::ifstream in(std::string(SHELL_TEST_PAGE_DIR) + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves with a fixed nonce source so that results repeat. A failure is reported and an empty file
// returned, which lets a caller's loop go on to its next case.
ServedFile serve(std::string_view path, std::string_view policy = kContentSecurityPolicy) {
  Frontend frontend{packed::shell_test_page(), policy, [] { return uint64_t{42}; }};
  auto served = serve_app_path(frontend, path);
  EXPECT_TRUE(served.has_value()) << path << ": " << served.error().message;
  return served.value_or(ServedFile{});
}

TEST(Frontend, PathsResolveToTheirFileOrTheSinglePage) {
  struct Case {
    std::string_view request, key, mime;
  };
  // "/settings/theme" names no file and gets the page, and so does the empty path. "%2E" becomes
  // '.' before the lookup, so "/_app/start%2Ejs" finds start.js.
  for (auto c :
       {Case{"/", "/index.html", "text/html"}, Case{"", "/index.html", "text/html"},
        Case{"/index.html", "/index.html", "text/html"}, Case{"/settings/theme", "/index.html", "text/html"},
        Case{"/jobs/8f2c%20x", "/index.html", "text/html"},
        Case{"/_app/version.json", "/_app/version.json", "application/json"},
        Case{"/_app/start.js", "/_app/start.js", "text/javascript"},
        Case{"/_app/start%2Ejs", "/_app/start.js", "text/javascript"}}) {
    auto served = serve(c.request);
    EXPECT_EQ(served.key, c.key) << c.request;
    EXPECT_EQ(served.mime, c.mime) << c.request;
  }
}

TEST(Frontend, ServesTheExactBytesThatWerePacked) {
  EXPECT_EQ(serve("/index.html").body, read_source("/index.html"));
  EXPECT_EQ(serve("/_app/start.js").body, read_source("/_app/start.js"));
}

TEST(Frontend, HtmlCarriesThePolicyWithModuleAndInlineHashes) {
  auto module_hash = ui_pack::script_hash(read_source("/_app/start.js"));
  auto inline_hash = ui_pack::script_hash("window.inlineRan = true;");

  auto served = serve("/settings/theme");
  // The policy already has 'self', so just the hashes are added: the module file's first, then the
  // inline script's. The closing ';' proves that nothing follows them.
  EXPECT_NE(served.csp.find("script-src 'self' 'unsafe-inline' 'wasm-unsafe-eval' " + module_hash + " " +
                            inline_hash + ";"),
            std::string::npos)
      << served.csp;
  EXPECT_NE(served.csp.find("; style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "),
            std::string::npos);
  EXPECT_TRUE(served.csp.starts_with("default-src 'self' asset:")) << served.csp;

  // Only the HTML answer carries a policy; scripts and JSON leave it empty.
  EXPECT_EQ(serve("/_app/start.js").csp, "");
  EXPECT_EQ(serve("/_app/version.json").csp, "");
}

// A table built in the test, for what the packed page does not show.
using Entries = std::vector<std::pair<std::string, std::string>>;

struct HandTable {
  std::vector<ui_pack::PackedFile> packed;
  std::vector<EmbeddedFile> files;
  EmbeddedAssets assets;

  explicit HandTable(Entries entries) {
    for (auto& [key, body] : entries) {
      // value() throws if compression fails, which ends the test there.
      packed.push_back({key, ui_pack::compress(body).value()});
    }
    std::ranges::sort(packed, {}, &ui_pack::PackedFile::key);
    // Filled only once packed is complete and sorted, so the entries are made from elements that
    // no longer move.
    for (const auto& p : packed) files.push_back({p.key, p.brotli});
    assets = EmbeddedAssets{files, {}, {}};
  }
};

TEST(Frontend, FailsWhenEvenTheSinglePageIsMissing) {
  HandTable table(Entries{{"/app.js", "x"}});
  Frontend frontend{table.assets, kContentSecurityPolicy, [] { return uint64_t{1}; }};
  auto served = serve_app_path(frontend, "/settings");
  ASSERT_FALSE(served);
  // The error names the path that was asked for, not the /index.html fallback that was absent too.
  EXPECT_EQ(served.error().message, "/settings not found");
  EXPECT_FALSE(serve_app_path(frontend, "/%zz"));
}

TEST(Frontend, EveryNoncePlaceholderGetsItsOwnNonceSource) {
  HandTable table(Entries{{"/index.html",
                           "<script nonce=\"__SOLVARO_SCRIPT_NONCE__\">a</script>"
                           "<script nonce=\"__SOLVARO_SCRIPT_NONCE__\">b</script>"
                           "<style nonce=\"__SOLVARO_STYLE_NONCE__\"></style>"}});
  uint64_t next = 7;
  // The source counts up, so each placeholder shows which draw it got: 7 and 8 for the scripts, 9
  // for the style. A shared nonce would show as a repeated number.
  Frontend frontend{table.assets, "script-src 'unsafe-inline'; style-src 'self'", [&] { return next++; }};
  auto served = serve_app_path(frontend, "/");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body,
            "<script nonce=\"7\">a</script><script nonce=\"8\">b</script><style nonce=\"9\"></style>");
  // script-src gains 'self' along with its nonces; style-src had it and gains just the nonce.
  EXPECT_EQ(served->csp, "script-src 'unsafe-inline' 'self' 'nonce-7' 'nonce-8'; style-src 'self' 'nonce-9'");
}

}  // namespace
}  // namespace shell
