/*
 * Turns a request path from the page into an open descriptor, or into a refused or not-found
 * error. make_asset_scope resolves the allow patterns once; serve_asset_path then decodes the
 * path, canonicalises it, matches the result against that scope and only afterwards opens it.
 * Roots and requests must both be in resolved form, because matching compares path elements and
 * never looks at the disk. The opened file travels in a move-only AssetFile, which closes its
 * descriptor unless release has handed it on.
 */
#include "shell/asset_protocol.hpp"

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "shell/mime.hpp"
#include "shell/percent.hpp"

namespace shell {
namespace fs = std::filesystem;
namespace {

// Scope roots are resolved the same way as requests, so a data folder reached
// through a symlink still matches.
fs::path resolve_root(const fs::path& p) {
  std::error_code ec;
  // Unlike canonical, this accepts a path whose tail does not exist yet: the existing part is
  // resolved and the rest normalised as text.
  auto resolved = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : resolved;
}

bool is_under(const fs::path& path, const fs::path& root) {
  // Compares whole elements, not characters: root /data/media holds /data/media/a.png but not
  // /data/media2/a.png, which a string prefix test would let in.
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
  // Deny patterns meet canonical paths, so their variable must hold the resolved folder too.
  scope.variables = {{"$APPDATA", resolve_root(app_data).native()}};
  scope.deny.assign(deny.begin(), deny.end());
  return scope;
}

bool asset_scope_allows(const AssetScope& scope, const fs::path& path) {
  return allowed(scope, path) && !denied(scope, path);
}

core::Result<AssetFile> serve_asset_path(const AssetScope& scope, std::string_view request_path) {
  // Both spellings of an absolute path end up alike: "/home/u/a.png" loses its slash here and
  // regains it after decoding, while "/%2Fhome%2Fu%2Fa.png" already decodes to one with a slash.
  if (request_path.starts_with('/')) request_path.remove_prefix(1);
  auto decoded = percent_decode(request_path);
  if (!decoded) return core::fail(core::ErrorKind::refused, fmt::format("forbidden path: {}", request_path));
  if (!decoded->starts_with('/')) decoded->insert(0, 1, '/');

  std::error_code ec;
  auto path = fs::canonical(*decoded, ec);
  if (ec) {
    // A missing file outside the scope is reported as forbidden, so the page
    // learns nothing about what exists there.
    auto lexical = resolve_root(*decoded);
    if (!asset_scope_allows(scope, lexical))
      return core::fail(core::ErrorKind::refused, fmt::format("forbidden path: {}", *decoded));
    return core::fail(core::ErrorKind::not_found, fmt::format("asset not found: {}", *decoded));
  }
  if (!asset_scope_allows(scope, path))
    return core::fail(core::ErrorKind::refused, fmt::format("forbidden path: {}", *decoded));

  // Opened at the canonical path without following a link put there since.
  AssetFile file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat info {};
  // Asks the descriptor, not the path, so the answer is about the file actually opened. On failure
  // the destructor of `file` closes it.
  if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
    return core::fail(core::ErrorKind::not_found, fmt::format("asset not found: {}", *decoded));
  file.size = static_cast<std::uint64_t>(info.st_size);
  // The type is told by the first bytes, else by the name.
  char head[64];
  // pread leaves the file offset at 0. An empty file gives 0 bytes, which is no error.
  const ssize_t got = ::pread(file.fd, head, sizeof head, 0);
  if (got < 0) return core::fail(core::ErrorKind::not_found, fmt::format("asset not found: {}", *decoded));
  file.mime = std::string(mime_type(path.string(), std::string_view(head, static_cast<std::size_t>(got))));
  file.path = std::move(path);
  return file;
}

AssetFile::AssetFile(AssetFile&& other) noexcept
    : path(std::move(other.path)), mime(std::move(other.mime)), fd(other.release()), size(other.size) {}

AssetFile& AssetFile::operator=(AssetFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
    if (fd >= 0) ::close(fd);
    path = std::move(other.path);
    mime = std::move(other.mime);
    fd = other.release();
    size = other.size;
  }
  return *this;
}

AssetFile::~AssetFile() {
  if (fd >= 0) ::close(fd);
}

int AssetFile::release() {
  return std::exchange(fd, -1);
}

}  // namespace shell
