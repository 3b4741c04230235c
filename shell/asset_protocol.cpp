#include "shell/asset_protocol.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "shell/mime.hpp"
#include "shell/percent.hpp"

namespace shell {
namespace fs = std::filesystem;
namespace {

// Scope roots are resolved the same way as requests, so a data folder reached
// through a symlink still matches.
fs::path resolve_root(const fs::path& p) {
  std::error_code ec;
  auto resolved = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : resolved;
}

bool is_under(const fs::path& path, const fs::path& root) {
  auto [root_end, path_it] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  if (root_end != root.end()) return false;
  // Strictly below, and an empty trailing element (root ending in "/") is no step.
  for (; path_it != path.end(); ++path_it) {
    if (!path_it->empty()) return true;
  }
  return false;
}

void add_pattern(std::string_view pattern, const fs::path& app_data, std::vector<fs::path>& files,
                 std::vector<fs::path>& trees) {
  std::string text(pattern);
  if (text.starts_with("$APPDATA")) text = app_data.string() + text.substr(8);
  if (text.ends_with("/**")) {
    trees.push_back(resolve_root(text.substr(0, text.size() - 3)));
  } else {
    files.push_back(resolve_root(text));
  }
}

bool allowed(const AssetScope& scope, const fs::path& path) {
  return std::ranges::find(scope.allow_files, path) != scope.allow_files.end() ||
         std::ranges::any_of(scope.allow_trees, [&](const fs::path& root) { return is_under(path, root); });
}

bool denied(const AssetScope& scope, const fs::path& path) {
  return std::ranges::any_of(scope.deny, [&](const std::string& pattern) {
    return acl::path_pattern_matches(pattern, scope.variables, path.native());
  });
}

}  // namespace

AssetScope make_asset_scope(const fs::path& app_data, std::span<const std::string_view> allow,
                            std::span<const std::string_view> deny) {
  AssetScope scope;
  for (auto p : allow) add_pattern(p, app_data, scope.allow_files, scope.allow_trees);
  scope.variables = {{"$APPDATA", resolve_root(app_data).native()}};
  scope.deny.assign(deny.begin(), deny.end());
  return scope;
}

bool asset_scope_allows(const AssetScope& scope, const fs::path& path) {
  return allowed(scope, path) && !denied(scope, path);
}

core::Result<AssetFile> serve_asset_path(const AssetScope& scope, std::string_view request_path) {
  if (request_path.starts_with('/')) request_path.remove_prefix(1);
  auto decoded = percent_decode(request_path);
  if (!decoded) return core::fail(fmt::format("forbidden path: {}", request_path));
  if (!decoded->starts_with('/')) decoded->insert(0, 1, '/');

  std::error_code ec;
  auto path = fs::canonical(*decoded, ec);
  if (ec) {
    // A missing file outside the scope is reported as forbidden, so the page
    // learns nothing about what exists there.
    auto lexical = resolve_root(*decoded);
    if (!asset_scope_allows(scope, lexical)) return core::fail(fmt::format("forbidden path: {}", *decoded));
    return core::fail(fmt::format("asset not found: {}", *decoded));
  }
  if (!asset_scope_allows(scope, path)) return core::fail(fmt::format("forbidden path: {}", *decoded));
  if (!fs::is_regular_file(path, ec)) return core::fail(fmt::format("asset not found: {}", *decoded));

  std::ifstream in(path, std::ios::binary);
  std::string body{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in.good() && !in.eof()) return core::fail(fmt::format("asset not found: {}", *decoded));
  auto mime = std::string(mime_type(path.string(), body));
  return AssetFile{std::move(path), std::move(mime), std::move(body)};
}

}  // namespace shell
