// The asset protocol: shows local files in the page (`convertFileSrc`) when
// they lie inside the asset scope. The path is decoded and canonicalised
// (symlinks resolved, no "..") before it is matched; deny wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "shell/acl/path_scope.hpp"

namespace shell {

// Allow patterns are absolute paths, either a file or a folder followed by
// "/**" (everything below it); deny patterns are path globs, as the file
// plugin's scopes are.
struct AssetScope {
  std::vector<std::filesystem::path> allow_files, allow_trees;
  acl::ScopeVariables variables;  // "$APPDATA" for the deny patterns
  std::vector<std::string> deny;
};

// The scope of `allow` and `deny` patterns with "$APPDATA" standing for `app_data`.
AssetScope make_asset_scope(const std::filesystem::path& app_data, std::span<const std::string_view> allow,
                            std::span<const std::string_view> deny);

// Whether the canonical `path` is inside the scope.
bool asset_scope_allows(const AssetScope& scope, const std::filesystem::path& path);

// A file opened for serving: the response streams it, so even a large file
// is never read whole, and never on the caller's thread.
struct AssetFile {
  std::filesystem::path path;
  std::string mime;
  int fd = -1;  // owned: read-only, at the canonical path that was checked
  std::uint64_t size = 0;

  AssetFile() = default;
  AssetFile(AssetFile&& other) noexcept;
  AssetFile& operator=(AssetFile&& other) noexcept;
  ~AssetFile();
  // Hands the descriptor over; the file then no longer closes it.
  int release();
};

// Headers of every asset response: a document served this way (an HTML or
// SVG file) runs no script and reaches nothing, and no type is guessed.
inline constexpr std::string_view kAssetPolicy =
    "sandbox; default-src 'none'; img-src 'self' data:; media-src 'self'; style-src 'unsafe-inline'";
inline constexpr std::string_view kNoSniff = "nosniff";

// The file named by `request_path` (the URL path: "/" then the percent-encoded
// absolute file path). Fails with "forbidden path: …" outside the scope and
// "asset not found: …" for a missing or unreadable file.
core::Result<AssetFile> serve_asset_path(const AssetScope& scope, std::string_view request_path);

}  // namespace shell
