/*
 * Decides which file paths the page may use. A path is parsed to a plain absolute one,
 * canonicalised, then tested as text against patterns whose folder variables were canonicalised
 * the same way, so both sides compare alike. Denials are tested first, then the paths picked in a
 * dialog, then the granted scopes. Picks are the only state that changes after creation, and a
 * mutex guards them.
 */
#include "shell/acl/path_scope.hpp"

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

#include "shell/acl/glob.hpp"
#include "shell/context.hpp"
#include "shell/percent.hpp"

namespace shell::acl {
namespace {

namespace fs = std::filesystem;

// Writing needs a match here as well as in an allow scope; reading needs only the scope.
constexpr std::array<ScopeEntry, 4> kPageWritable{{
    {ScopeKind::Path, "$APPDATA/photos/**"},
    {ScopeKind::Path, "$APPDATA/documents/**"},
    {ScopeKind::Path, "$APPDATA/branding/**"},
    {ScopeKind::Path, "$APPDATA/exports/**"},
}};

// The plain path a page path stands for: a "file://" address is decoded; a
// relative path, a ".." step or a NUL is refused.
std::optional<fs::path> page_path_to_path(std::string_view page_path) {
  std::string plain(page_path);
  if (page_path.starts_with("file://")) {
    std::string_view rest = page_path.substr(7);
    // Drops nine of the ten characters, so the slash stays: "localhost/a" becomes "/a".
    if (rest.starts_with("localhost/")) rest.remove_prefix(9);
    if (!rest.starts_with('/')) return std::nullopt;
    auto decoded = percent_decode(rest);
    if (!decoded) return std::nullopt;
    plain = std::move(*decoded);
  }
  // Tested after decoding, so a NUL or ".." written with percent signs is caught too.
  if (plain.empty() || plain.front() != '/' || plain.find('\0') != std::string::npos) return std::nullopt;
  const fs::path path(plain);
  for (const fs::path& part : path)
    if (part == "..") return std::nullopt;
  return path;
}

}  // namespace

// Held through a shared pointer, so copies of a guard share one set of picks and one mutex.
struct PathGuard::Picked {
  std::mutex lock;
  std::set<std::string> paths;
};

core::Result<fs::path> canonicalise_path(const fs::path& path) {
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(path, ec);
  if (ec) return core::fail(ec.message());
  return canonical;
}

PathGuard::PathGuard(ScopeVariables variables, Canonicalise canonicalise)
    : variables_(std::move(variables)),
      canonicalise_(std::move(canonicalise)),
      picked_(std::make_shared<Picked>()) {}

// Fails on the first folder that is relative or cannot be canonicalised, so no guard exists with a
// variable missing.
core::Result<PathGuard> PathGuard::create(const ScopeFolders& folders, Canonicalise canonicalise) {
  const std::array<std::pair<std::string_view, const fs::path*>, 6> named{{
      {"$APPCONFIG", &folders.app_config},
      {"$APPDATA", &folders.app_data},
      {"$APPLOCALDATA", &folders.app_local_data},
      {"$APPCACHE", &folders.app_cache},
      {"$APPLOG", &folders.app_log},
      {"$WEBVIEWDATA", &folders.web_view_data},
  }};
  ScopeVariables variables;
  for (const auto& [name, folder] : named) {
    if (!folder->is_absolute()) return core::fail(std::string(name) + " is not an absolute folder");
    const fs::path canonical = TRY(canonicalise(*folder));
    variables.emplace_back(name, canonical.native());
  }
  return PathGuard(std::move(variables), std::move(canonicalise));
}

bool path_pattern_matches(std::string_view pattern, const ScopeVariables& variables, std::string_view path) {
  if (pattern.starts_with('$')) {
    const std::size_t end = std::min(pattern.find('/'), pattern.size());
    const auto var =
        std::ranges::find(variables, pattern.substr(0, end), &std::pair<std::string, std::string>::first);
    if (var == variables.end() || !path.starts_with(var->second)) return false;
    pattern.remove_prefix(end);
    path.remove_prefix(var->second.size());
  }
  if (glob_match(pattern, path, GlobMode::Path)) return true;
  return pattern.ends_with("/**") && glob_match(pattern.substr(0, pattern.size() - 3), path, GlobMode::Path);
}

bool PathGuard::any_matches(std::span<const ScopeEntry> entries, const std::string& path) const {
  return std::ranges::any_of(entries, [&](const ScopeEntry& e) {
    return e.kind == ScopeKind::Path && path_pattern_matches(e.pattern, variables_, path);
  });
}

bool PathGuard::is_program_state(const std::string& path) const {
  return std::ranges::any_of(kProgramState,
                             [&](std::string_view p) { return path_pattern_matches(p, variables_, path); });
}

core::Result<fs::path> PathGuard::check(std::string_view page_path, Access access,
                                        const CallScopes& scopes) const {
  // Every refusal gives the page's own spelling back, not the resolved path or the system's
  // message.
  const auto forbidden = [&] {
    return core::fail(core::ErrorKind::refused, "forbidden path: " + std::string(page_path));
  };
  const std::optional<fs::path> path = page_path_to_path(page_path);
  if (!path) return forbidden();
  const auto canonical = canonicalise_(*path);
  if (!canonical) return forbidden();
  const std::string& text = canonical->native();

  // Comes before the lookup of picked paths, so a pick cannot override a denial.
  if (is_program_state(text) || any_matches(scopes.global.deny, text)) return forbidden();
  for (const Scope& s : scopes.command)
    if (any_matches(s.deny, text)) return forbidden();

  {
    // The braces end the lock before the pattern matching below.
    std::lock_guard lock(picked_->lock);
    if (picked_->paths.contains(text)) return *canonical;
  }
  bool allowed = any_matches(scopes.global.allow, text);
  for (const Scope& s : scopes.command) allowed = allowed || any_matches(s.allow, text);
  if (!allowed || (access == Access::Write && !any_matches(kPageWritable, text))) return forbidden();
  return *canonical;
}

// Stores the canonical text, because check looks up exactly that form; a picked folder therefore
// does not open the files inside it.
core::Result<void> PathGuard::allow_picked(const fs::path& path) {
  const std::optional<fs::path> plain = page_path_to_path(path.native());
  if (!plain) return core::fail(core::ErrorKind::refused, "forbidden path: " + path.string());
  const fs::path canonical = TRY(canonicalise_(*plain));
  std::lock_guard lock(picked_->lock);
  picked_->paths.insert(canonical.native());
  return {};
}

}  // namespace shell::acl
