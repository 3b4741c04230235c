// Which plugin commands the page may call, and the scopes each call gets.
// The program has one capability: window "main", the app's own origin, and
// the grants below. The program's own commands are not in these tables.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace shell::acl {

enum class ScopeKind { Path, Url };

// One scope value: {"path": pattern} or {"url": pattern}.
struct ScopeEntry {
  ScopeKind kind;
  std::string_view pattern;
};

struct Scope {
  std::span<const ScopeEntry> allow;
  std::span<const ScopeEntry> deny;
};

// One grant of a plugin command; scope 0 means none.
struct Grant {
  std::string_view plugin;
  std::string_view command;
  int scope = 0;
};

// Where a call comes from: the app's own origin, or anything else.
enum class Origin { App, Remote };

// The scopes a granted call carries: each grant's command scope, then the
// plugin's global scope (which may be empty).
struct CallScopes {
  std::vector<Scope> command;
  Scope global;
};

// The grant table, one row per grant (a command may have several).
[[nodiscard]] std::span<const Grant> granted_commands();

// The scope behind a grant's number; an empty scope for an unknown number.
[[nodiscard]] Scope command_scope(int number);

// The scope every command of the plugin is held to.
[[nodiscard]] Scope global_scope(std::string_view plugin);

// Checks "plugin:<plugin>|<command>" from the window labelled `window`.
// Refused with "Command <key> not allowed by ACL" when nothing grants it to
// that window from that origin.
[[nodiscard]] core::Result<CallScopes> authorize(std::string_view key, std::string_view window,
                                                 Origin origin);

}  // namespace shell::acl
