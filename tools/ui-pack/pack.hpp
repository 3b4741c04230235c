// Packing a folder of interface files into a table of Brotli-compressed files
// with the script hashes of the content security policy, as C++ source.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace ui_pack {

struct PackedFile {
  std::string key;     // "/" + path relative to the folder, "/" separators
  std::string brotli;  // compressed bytes
};

struct PageHashes {
  std::string page;
  std::vector<std::string> hashes;  // one per inline script, in document order
};

struct Table {
  std::vector<PackedFile> files;    // sorted by key
  std::vector<std::string> hashes;  // one per module (".js", ".mjs"), sorted by text
  std::vector<PageHashes> pages;    // ".html" files with inline scripts, sorted by key
};

// The bodies of the inline script elements of `html` (those with a body and
// no src attribute), exactly as written, in document order.
std::vector<std::string_view> inline_scripts(std::string_view html);

// "'sha256-" + standard Base64 of the SHA-256 of `bytes` + "'".
std::string script_hash(std::string_view bytes);

// Brotli-compresses `bytes`.
core::Result<std::string> compress(std::string_view bytes, int quality = 11);

// Reads, compresses and hashes every file below `folder`.
core::Result<Table> build_table(const std::filesystem::path& folder, int quality = 11);

// The C++ source defining `packed::<symbol>()` and its header.
std::string generate_source(const Table& table, std::string_view symbol);
std::string generate_header(std::string_view symbol);

// Writes `text` unless the file already holds exactly it, so an unchanged
// table does not make the build recompile.
core::Result<void> write_if_changed(const std::filesystem::path& path, std::string_view text);

// One line per file below `folder`: path, size and modification time.
core::Result<std::string> folder_fingerprint(const std::filesystem::path& folder);

// Whether the file at `path` holds exactly `text`.
bool file_holds(const std::filesystem::path& path, std::string_view text);

}  // namespace ui_pack
