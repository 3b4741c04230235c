// The content security policy sent with every HTML page of the app's origin.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace shell {

// Extra sources for one directive: nonce sources first, then hashes.
struct DirectiveExtras {
  std::span<const std::string> nonces;       // "'nonce-…'"
  std::span<const std::string_view> hashes;  // "'sha256-…'", global list then the page's own
  std::span<const std::string_view> page_hashes;
};

// `policy` with the script-src and style-src extras appended. A directive that
// gains any source is made to contain 'self' first; one with no extras is
// left exactly as written. Directives are joined with "; ".
std::string compose_csp(std::string_view policy, const DirectiveExtras& script, const DirectiveExtras& style);

}  // namespace shell
