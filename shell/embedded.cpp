/*
 * Binary searches over the packed tables: files and pages must each stay sorted by key, since an
 * entry out of order can be missed; an unknown key gives null or an empty span.
 */
#include "shell/embedded.hpp"

#include <algorithm>

namespace shell {

const EmbeddedFile* find_file(const EmbeddedAssets& assets, std::string_view key) {
  auto it = std::ranges::lower_bound(assets.files, key, {}, &EmbeddedFile::key);
  return it != assets.files.end() && it->key == key ? &*it : nullptr;
}

std::span<const std::string_view> page_script_hashes(const EmbeddedAssets& assets, std::string_view page) {
  auto it = std::ranges::lower_bound(assets.pages, page, {}, &PageHashes::page);
  if (it == assets.pages.end() || it->page != page) return {};
  return it->script_hashes;
}

}  // namespace shell
