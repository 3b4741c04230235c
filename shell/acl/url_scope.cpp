/*
 * Checks addresses before the page may fetch, follow or open them. For HTTP an address is first
 * rewritten to one canonical spelling, and the patterns are matched against that, so case, default
 * ports and dot segments cannot change the verdict. Redirects are resolved against the current
 * address and go through the same check. Addresses to open keep their text apart from the scheme's
 * case, and mail addresses have their parameters checked too.
 */
#include "shell/acl/url_scope.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "shell/acl/glob.hpp"

namespace shell::acl {
namespace {

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Changes ASCII letters only and does not depend on the locale.
std::string lowered(std::string_view s) {
  std::string out(s);
  std::ranges::transform(out, out.begin(), lower);
  return out;
}

// Length of a leading "scheme:", or 0 when the text has none.
std::size_t scheme_length(std::string_view url) {
  if (url.empty() || !is_alpha(url[0])) return 0;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return i;
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool is_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

// A request address must not hold blanks or backslashes, which servers and
// clients read in different ways.
bool unfit_for_request(std::string_view url) {
  return std::ranges::any_of(url, [](char c) { return is_control(c) || c == ' ' || c == '\\'; });
}

// "." or ".." also when its dots are written "%2e".
std::optional<int> dot_segment(std::string_view segment) {
  std::string plain;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    // Takes three characters as one dot, so "%2E." reads as "..".
    if (segment[i] == '%' && i + 2 < segment.size() && lowered(segment.substr(i, 3)) == "%2e") {
      plain += '.';
      i += 2;
    } else {
      plain += segment[i];
    }
  }
  if (plain == ".") return 1;
  if (plain == "..") return 2;
  return std::nullopt;
}

// RFC 3986 remove_dot_segments over a path that begins with "/".
std::string without_dot_segments(std::string_view path) {
  std::vector<std::string_view> kept;
  bool ends_in_folder = false;
  // Skips the leading slash. The loop runs while start equals the size too, so "/a/" yields "a"
  // and an empty segment, which keeps the final slash.
  std::size_t start = 1;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, slash - start);
    const std::optional<int> dots = dot_segment(segment);
    // A ".." at the root has nothing to remove and is dropped, so "/../a" becomes "/a".
    if (dots == 2 && !kept.empty()) kept.pop_back();
    if (!dots) kept.push_back(segment);
    ends_in_folder = dots.has_value();
    start = slash + 1;
  }
  std::string out;
  for (const std::string_view segment : kept) out += "/" + std::string(segment);
  // A path ending in a dot segment names a folder: "/a/b/.." becomes "/a/".
  if (ends_in_folder || out.empty()) out += "/";
  return out;
}

// Denials from every scope are tested before any allow. Path entries are ignored, and with no
// allow entry the address is refused.
bool allowed_by(const CallScopes& scopes, const std::string& url) {
  const auto matches = [&](std::span<const ScopeEntry> entries) {
    return std::ranges::any_of(entries, [&](const ScopeEntry& e) {
      return e.kind == ScopeKind::Url && glob_match(e.pattern, url, GlobMode::Url);
    });
  };
  if (matches(scopes.global.deny)) return false;
  for (const Scope& s : scopes.command)
    if (matches(s.deny)) return false;
  if (matches(scopes.global.allow)) return true;
  return std::ranges::any_of(scopes.command, [&](const Scope& s) { return matches(s.allow); });
}

}  // namespace

core::Result<std::string> canonical_http_url(std::string_view url) {
  const auto refuse = [&](std::string_view why) {
    return core::fail(std::string(why) + ": " + std::string(url));
  };
  if (unfit_for_request(url)) return refuse("address holds a blank, control character or backslash");
  const std::size_t colon = scheme_length(url);
  const std::string scheme = lowered(url.substr(0, colon));
  if (colon == 0 || (scheme != "http" && scheme != "https")) return refuse("not an http or https address");
  std::string_view rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return refuse("address has no host");
  rest.remove_prefix(2);

  const std::size_t authority_end = std::min(rest.find_first_of("/?#"), rest.size());
  const std::string_view authority = rest.substr(0, authority_end);
  rest.remove_prefix(authority_end);
  if (authority.find('@') != std::string_view::npos) return refuse("address carries user information");

  std::string_view host = authority, port;
  const std::size_t port_colon = authority.rfind(':');
  // A colon with a "]" after it belongs to a bracketed address: "[::1]" has no port, "[::1]:80"
  // has port 80.
  if (port_colon != std::string_view::npos && authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
    if (port.empty() || port.size() > 5 || !std::ranges::all_of(port, is_digit)) return refuse("bad port");
  }
  // Colons and brackets count as host characters only inside a full pair of brackets.
  const bool bracketed = host.starts_with('[') && host.ends_with(']');
  const auto host_char = [&](char c) {
    return is_alpha(c) || is_digit(c) || c == '.' || c == '-' ||
           (bracketed && (c == ':' || c == '[' || c == ']'));
  };
  if (host.empty() || !std::ranges::all_of(host, host_char)) return refuse("bad host");
  while (port.size() > 1 && port.front() == '0') port.remove_prefix(1);
  // Leading zeros are gone by now, so "0443" counts as the default port as well.
  if ((scheme == "https" && port == "443") || (scheme == "http" && port == "80")) port = {};

  // The fragment goes first, so a "?" inside it is not taken for a query.
  const std::size_t fragment = std::min(rest.find('#'), rest.size());
  rest = rest.substr(0, fragment);
  const std::size_t query = std::min(rest.find('?'), rest.size());
  const std::string_view path = rest.substr(0, query);

  std::string out = scheme + "://" + lowered(host);
  if (!port.empty()) out += ":" + std::string(port);
  out += without_dot_segments(path.empty() ? "/" : path);
  out += rest.substr(query);
  return out;
}

// Returns the canonical text that was matched, which is the one to request; the error quotes the
// address as given.
core::Result<std::string> check_fetch_url(std::string_view url, const CallScopes& scopes) {
  const auto canonical = canonical_http_url(url);
  if (!canonical || !allowed_by(scopes, *canonical))
    return core::fail("url not allowed on the configured scope: " + std::string(url));
  return *canonical;
}

core::Result<std::string> check_redirect(std::string_view from, std::string_view location,
                                         const CallScopes& scopes) {
  std::string target;
  const std::size_t origin_end = from.find('/', from.find("://") + 3);
  const std::string_view origin = from.substr(0, origin_end);
  if (scheme_length(location) != 0) {
    target = location;
  } else if (location.starts_with("//")) {
    target = std::string(from.substr(0, from.find(':') + 1)) + std::string(location);
  } else if (location.starts_with('/')) {
    target = std::string(origin) + std::string(location);
  } else {
    const std::string_view path =
        from.substr(0, std::min(from.find_first_of("?#", origin.size()), from.size()));
    target = std::string(location.starts_with('?') ? path : path.substr(0, path.rfind('/') + 1)) +
             std::string(location);
  }
  // The target gets the full check, so a redirect cannot leave the granted addresses.
  return check_fetch_url(target, scopes);
}

namespace {

// A mail address may carry a subject, a body and more recipients for the
// mail program, nothing else: a parameter such as "attach=" would hand it a
// file of the user's. A name must be written plainly to count.
bool mail_parameters_allowed(std::string_view mailto) {
  const std::size_t query = mailto.find('?');
  if (query == std::string_view::npos) return true;
  std::string_view rest = mailto.substr(query + 1);
  // Looks at every pair and refuses at the first other name. An empty pair has an empty name, so a
  // trailing "&" is refused as well.
  while (true) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    const std::string name = lowered(pair.substr(0, pair.find('=')));
    if (name != "subject" && name != "body" && name != "cc" && name != "bcc") return false;
    if (amp == std::string_view::npos) return true;
    rest.remove_prefix(amp + 1);
  }
}

}  // namespace

// Refuses text without a scheme, with control characters, outside the scopes, or with other mail
// parameters.
core::Result<void> check_open_url(std::string_view url, const CallScopes& scopes) {
  const std::size_t colon = scheme_length(url);
  // Only the scheme is lowered, so "MAILTO:" meets the "mailto:*" pattern and the test below,
  // while the rest keeps its case.
  std::string normal = lowered(url.substr(0, colon)) + std::string(url.substr(colon));
  if (colon == 0 || std::ranges::any_of(url, is_control) || !allowed_by(scopes, normal) ||
      (normal.starts_with("mailto:") && !mail_parameters_allowed(normal)))
    return core::fail("Not allowed to open url " + std::string(url));
  return {};
}

}  // namespace shell::acl
