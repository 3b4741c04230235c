/*
 * Checks the packing of a web folder into a table of compressed files and script hashes. The tests
 * go from the small steps, finding inline scripts and hashing them, to the whole table built from
 * files on disk. script_hash is first pinned to fixed digests and then computes what the table
 * test expects, while packed bytes are checked by unpacking them again.
 */
#include "pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "shell/brotli.hpp"
#include "temp_dir.hpp"

namespace ui_pack {
namespace {

TEST(Pack, InlineScriptsAreBodiesWithoutSource) {
  struct Case {
    std::string_view html;
    std::vector<std::string_view> bodies;
  };
  // Tag names match in any case but only whole, and data-src is not src. Whitespace stays in the
  // body, since a hash covers the exact bytes.
  for (const auto& c : {
           Case{"<script>a()</script><SCRIPT type=\"module\">\n b()\n</SCRIPT>", {"a()", "\n b()\n"}},
           Case{"<script src=\"/x.js\"></script><script defer src=x.js>ignored</script>", {}},
           Case{"<script data-src=\"x\">c()</script><script></script>", {"c()"}},
           Case{"<scripts>no</scripts><noscript>no</noscript>", {}},
           Case{"<script>unterminated", {}},
       }) {
    EXPECT_EQ(inline_scripts(c.html), c.bodies) << c.html;
  }
}

TEST(Pack, ScriptHashIsBase64OfSha256InQuotes) {
  EXPECT_EQ(script_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(script_hash("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(Pack, TableHoldsSortedKeysModuleHashesAndPageHashes) {
  shell::testing::TempDir dir;
  dir.write("index.html", "<script>boot()</script><script src=/_app/a.js></script>");
  dir.write("_app/b.js", "b");
  dir.write("_app/a.js", "a");
  dir.write("_app/worker.mjs", "a");  // same bytes: its own entry all the same
  dir.write("_app/app.css", "body{}");
  dir.write("about/index.html", "<p>no scripts</p>");

  auto table = build_table(dir.path);
  ASSERT_TRUE(table) << table.error().message;
  std::vector<std::string> keys;
  for (const auto& f : table->files) keys.push_back(f.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"/_app/a.js", "/_app/app.css", "/_app/b.js", "/_app/worker.mjs",
                                            "/about/index.html", "/index.html"}));
  // "a" counts twice, for a.js and worker.mjs: equal hashes are not merged, and app.css adds none.
  std::vector<std::string> hashes{script_hash("a"), script_hash("a"), script_hash("b")};
  std::ranges::sort(hashes);
  EXPECT_EQ(table->hashes, hashes);
  // about/index.html has no inline script, so it gets no page entry.
  ASSERT_EQ(table->pages.size(), 1u);
  EXPECT_EQ(table->pages[0].page, "/index.html");
  EXPECT_EQ(table->pages[0].hashes, std::vector<std::string>{script_hash("boot()")});
  EXPECT_EQ(shell::brotli_decompress(table->files[1].brotli).value(), "body{}");
}

TEST(Pack, MissingFolderAndCorruptDataFail) {
  EXPECT_FALSE(build_table("/nonexistent/build"));
  // Half a stream must fail, not yield the part that could be unpacked.
  auto packed = compress(std::string(10000, 'x')).value();
  EXPECT_FALSE(shell::brotli_decompress(packed.substr(0, packed.size() / 2)));
  EXPECT_FALSE(shell::brotli_decompress("not brotli at all"));
}

}  // namespace
}  // namespace ui_pack
