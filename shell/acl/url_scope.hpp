// Address scopes: what the HTTP plugin may fetch (every redirect checked
// again) and what the opener may hand to the system. Addresses are put in one
// canonical form before matching, so "..", encoded dots, user names before
// the host or a default port cannot slip past a pattern.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "shell/acl/permission_tables.hpp"

namespace shell::acl {

// An http or https address as it will be requested: scheme and host in lower
// case, no user information, no default port, dot segments (also encoded
// ones) resolved, no fragment. Fails for anything else, white space and
// control characters and backslashes included.
[[nodiscard]] core::Result<std::string> canonical_http_url(std::string_view url);

// The canonical address to fetch, or "url not allowed on the configured
// scope: <url>".
[[nodiscard]] core::Result<std::string> check_fetch_url(std::string_view url, const CallScopes& scopes);

// The canonical address a redirect from `from` (an address already allowed)
// to `location` leads to, held to the same scope.
[[nodiscard]] core::Result<std::string> check_redirect(std::string_view from, std::string_view location,
                                                       const CallScopes& scopes);

// Passes when the opener may open the address; "Not allowed to open url
// <url>" otherwise.
[[nodiscard]] core::Result<void> check_open_url(std::string_view url, const CallScopes& scopes);

}  // namespace shell::acl
