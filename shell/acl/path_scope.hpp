// The file-system scope of the page. A path is canonicalised before it is
// matched (a "file://" address percent-decoded, ".." refused, symlinks
// resolved), and deny always wins. On top of the granted scopes two rules
// hold: the program's own state (database, identity, registry, updater) is
// never the page's to read or write, and the page writes only in the photos,
// documents, branding and exports folders and in paths the user picked in a
// dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "shell/acl/permission_tables.hpp"

namespace shell::acl {

// The folders the scope variables stand for.
struct ScopeFolders {
  std::filesystem::path app_config;      // $APPCONFIG
  std::filesystem::path app_data;        // $APPDATA
  std::filesystem::path app_local_data;  // $APPLOCALDATA
  std::filesystem::path app_cache;       // $APPCACHE
  std::filesystem::path app_log;         // $APPLOG
  std::filesystem::path web_view_data;   // $WEBVIEWDATA
};

enum class Access { Read, Write };

// Resolves every symlink of the part of the path that exists; the rest is
// kept as written. Fails with the system's message.
using Canonicalise = std::function<core::Result<std::filesystem::path>(const std::filesystem::path&)>;

[[nodiscard]] core::Result<std::filesystem::path> canonicalise_path(const std::filesystem::path& path);

// Folder variables ("$APPDATA") and the canonical folders they stand for.
using ScopeVariables = std::vector<std::pair<std::string, std::string>>;

// Whether the canonical `path` matches the path pattern: "$VAR/tail" matches
// when the path begins with the variable's folder and the rest matches the
// tail; "X/**" also matches the folder X itself.
[[nodiscard]] bool path_pattern_matches(std::string_view pattern, const ScopeVariables& variables,
                                        std::string_view path);

class PathGuard {
 public:
  // The folders are canonicalised once here, so a symlinked home still matches.
  [[nodiscard]] static core::Result<PathGuard> create(const ScopeFolders& folders,
                                                      Canonicalise canonicalise = canonicalise_path);

  // The canonical path to use when `page_path` may be read or written under
  // the call's scopes; "forbidden path: <page_path>" otherwise.
  [[nodiscard]] core::Result<std::filesystem::path> check(std::string_view page_path, Access access,
                                                          const CallScopes& scopes) const;

  // A path the user picked in a file dialog: readable and writable for the
  // rest of the run (unless it is the program's own state).
  core::Result<void> allow_picked(const std::filesystem::path& path);

 private:
  struct Picked;
  PathGuard(ScopeVariables variables, Canonicalise canonicalise);

  [[nodiscard]] bool any_matches(std::span<const ScopeEntry> entries, const std::string& path) const;
  [[nodiscard]] bool is_program_state(const std::string& path) const;

  ScopeVariables variables_;
  Canonicalise canonicalise_;
  std::shared_ptr<Picked> picked_;
};

}  // namespace shell::acl
