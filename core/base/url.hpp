// Absolute URL parsing by the WHATWG URL rules (no base URL), so that what we
// check is exactly what a browser or HTTP client would contact: numeric IPv4
// forms ("0x7f.1"), percent-escapes in hosts, IDNA, dot segments and default
// ports are all resolved before anyone looks at the address.
//
// Internationalised labels go through libidn2 (IDNA2008 with TR46 mapping),
// which refuses a few hosts that browsers accept (symbols, hyphens at label
// ends); for an address check, refusing more is the safe side.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace core {

enum class HostKind {
  None,    // no authority at all ("mailto:x")
  Empty,   // an authority with an empty host ("file:///x", "sc://")
  Domain,  // a lower-case ASCII domain (IDNA applied)
  Ipv4,    // written as dotted decimal
  Ipv6,    // written compressed, in brackets
  Opaque,  // the host of a non-special scheme, percent-encoded as given
};

struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  HostKind host_kind = HostKind::None;
  std::string host;                     // serialised form; empty for None and Empty
  std::optional<std::uint16_t> port;    // none when absent or the scheme's default
  bool opaque_path = false;             // "mailto:x": the path is one opaque text
  std::vector<std::string> path;        // segments, or the one opaque text
  std::optional<std::string> query;     // without "?"; empty when the URL ends in "?"
  std::optional<std::string> fragment;  // without "#"

  [[nodiscard]] bool special() const;
  [[nodiscard]] std::string pathname() const;  // "/a/b" or the opaque path
  [[nodiscard]] std::string href() const;      // the serialised URL
  friend bool operator==(const Url&, const Url&) = default;
};

// Which bytes `percent_encode` escapes besides controls and non-ASCII: the
// WHATWG sets of each URL part, and Unreserved, which keeps only RFC 3986's
// unreserved characters so that any text becomes one path segment or query value.
enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo, Unreserved };

// Escapes the bytes of `set` as "%XX" in upper-case hex.
std::string percent_encode(std::string_view text, EncodeSet set);

// Parses an absolute URL. Failures carry one of the texts "relative URL
// without a base", "empty host", "invalid port number", "invalid IPv4
// address", "invalid IPv6 address", "invalid domain character" or "invalid
// international domain name".
Result<Url> parse_url(std::string_view input);

}  // namespace core
