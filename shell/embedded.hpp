// The table of files packed into the program at build time (tools/ui-pack)
// and served to the web view from memory. Plain aggregates, so a generated
// table is constant data with no start-up cost.
#pragma once

#include <span>
#include <string_view>

namespace shell {

// One packed file: its key ("/index.html") and its Brotli-compressed bytes.
struct EmbeddedFile {
  std::string_view key;
  std::string_view brotli;
};

// The inline-script hashes of one HTML page, in document order.
struct PageHashes {
  std::string_view page;
  std::span<const std::string_view> script_hashes;
};

struct EmbeddedAssets {
  std::span<const EmbeddedFile> files;              // sorted by key
  std::span<const std::string_view> script_hashes;  // "'sha256-…'", sorted by text
  std::span<const PageHashes> pages;                // sorted by page key
};

// The file stored under exactly `key`, or null.
const EmbeddedFile* find_file(const EmbeddedAssets& assets, std::string_view key);

// The inline-script hashes of `page`; empty when it has none.
std::span<const std::string_view> page_script_hashes(const EmbeddedAssets& assets, std::string_view page);

}  // namespace shell
