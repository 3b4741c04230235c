/*
 * Turns text into a Url and a Url back into text. parse_url strips the input, splits off scheme,
 * fragment and query, then passes what remains to the file, authority or path helpers, which fill
 * one Url in place. parse_host picks the host kind and gives IP addresses and domains one
 * canonical spelling, so different spellings of an address end up equal. Order matters: the scheme
 * is lowered before its table lookup, and a file host is set before the path, because a drive
 * letter in the path clears it.
 */
#include "core/base/url.hpp"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace core {
namespace {

constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
constexpr std::string_view kEmptyHost = "empty host";
constexpr std::string_view kInvalidPort = "invalid port number";
constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
constexpr std::string_view kInvalidIdn = "invalid international domain name";

std::unexpected<Error> failure(std::string_view text) {
  return fail(std::string(text));
}

// A scheme in this table gets the looser reading: a backslash counts as a slash, and the host is
// decoded as a domain or IPv4 address instead of being kept as opaque text.
struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// The result points into the constant table, so it stays valid, and null doubles as "not special"
// throughout the parser. The match is exact, so the caller must lower the scheme first.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : kSpecialSchemes)
    if (s.name == scheme) return &s;
  return nullptr;
}

bool is_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
char to_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns -1 for a character that is no hex digit, so callers test the sign before using the
// value.
int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---- percent-encoding ----------------------------------------------------

bool needs_encoding(unsigned char c, EncodeSet set) {
  // Shared by all sets: controls, DEL and non-ASCII bytes are escaped here, which leaves nothing
  // for C0Control to add. A space (0x20) passes this test.
  if (c < 0x20 || c > 0x7E) return true;
  auto query = [c] { return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>'; };
  auto path = [&] { return query() || c == '?' || c == '`' || c == '{' || c == '}'; };
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Unreserved:
      // This set alone escapes '%'. The others leave it, so existing escapes survive: "%20" stays
      // "%20" under Path but becomes "%2520" here.
      return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '.' || c == '_' || c == '~');
    case EncodeSet::Fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::Query:
      return query();
    case EncodeSet::SpecialQuery:
      return query() || c == '\'';
    case EncodeSet::Path:
      return path();
    // Adds the delimiters of the authority, so a '@' or ':' inside a name or password cannot be
    // read as a separator once href() has joined the parts.
    case EncodeSet::Userinfo:
      return path() || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') ||
             c == '|';
  }
  return true;
}

}  // namespace

std::string percent_encode(std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // The byte must be unsigned: a negative char would make the shift below index outside kHex.
    // 0xE9 gives 14 and 9, hence "%E9".
    auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

namespace {

// Makes one pass and does not rescan its output, so "%2541" yields "%41" and not "A". A '%'
// without two hex digits after it is copied as it stands.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ---- IPv4 ----------------------------------------------------------------

// Values past 2^40 are kept at 2^40: every such number is refused anyway.
constexpr std::uint64_t kIpv4NumberCap = std::uint64_t{1} << 40;

// Reads one part as hex after "0x", octal after a leading "0", otherwise decimal. "0x" alone
// leaves no digits and counts as 0, while "08" gives none because 8 is no octal digit.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  std::uint64_t value = 0;
  for (char c : text) {
    int digit = radix == 16 ? hex_value(c) : (is_digit(c) ? c - '0' : -1);
    if (digit < 0 || digit >= radix) return std::nullopt;
    // Capping at each step keeps the product far below 64 bits, however many digits the text has.
    value = std::min(value * radix + digit, kIpv4NumberCap);
  }
  return value;
}

// The result has at least one part, so callers may use back() unchecked. Empty parts are kept:
// "a..b" gives "a", "" and "b", and a trailing dot gives a final empty part.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Decides whether a host must be an IPv4 address. Only the last part counts, after one trailing
// dot is ignored, so "a.1" is then refused by parse_ipv4 instead of passing as a domain.
bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  // Digits alone are enough even when they are no valid number: "1.09" has to fail as an address,
  // although parse_ipv4_number refuses "09".
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

Result<std::string> parse_ipv4(std::string_view text) {
  auto parts = split_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return failure(kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto n = parse_ipv4_number(part);
    if (!n) return failure(kInvalidIpv4);
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
    if (numbers[i] > 255) return failure(kInvalidIpv4);
  // The last number fills all the bytes the earlier ones leave: with two numbers it may use 24
  // bits, with four only 8. The part count was limited to 4 above, so the shift stays between 8
  // and 32.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return failure(kInvalidIpv4);
  std::uint64_t address = numbers.back();
  // Number i lands in byte i from the top. For "127.1" the sum is 1 + (127 << 24), written as
  // 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return fmt::format("{}.{}.{}.{}", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
                     address & 0xFF);
}

// ---- IPv6 ----------------------------------------------------------------

Result<std::string> parse_ipv6(std::string_view input) {
  // Starts all zero, and the parser relies on it: pieces skipped by "::" are never written, and
  // the embedded IPv4 code builds on the old value.
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  // Reading past the end gives NUL, so looking ahead needs no bounds check. The input may itself
  // hold a NUL, which is why the end is tested with eof().
  auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  auto eof = [&] { return p >= input.size(); };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return failure(kInvalidIpv6);
    p += 2;
    // The "::" takes up one zero piece at once, and compress records the index just after it. The
    // same is done below for a "::" further in, where the first colon was already consumed with
    // the piece before it.
    compress = ++piece;
  }
  while (!eof()) {
    if (piece == 8) return failure(kInvalidIpv6);
    if (at(p) == ':') {
      if (compress != -1) return failure(kInvalidIpv6);
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    int length = 0;
    while (length < 4 && !eof() && hex_value(at(p)) >= 0) {
      value = value * 16 + hex_value(at(p));
      ++p;
      ++length;
    }
    if (at(p) == '.' && !eof()) {
      if (length == 0) return failure(kInvalidIpv6);
      // The digits just read as hex were really the first decimal number, so step back and read
      // them again.
      p -= length;
      // A dotted IPv4 tail fills two pieces, so it can begin at piece 6 at the latest.
      if (piece > 6) return failure(kInvalidIpv6);
      int numbers_seen = 0;
      while (!eof()) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4)
            ++p;
          else
            return failure(kInvalidIpv6);
        }
        // Each number needs a digit. The loop below refuses a leading zero, as in "01", and values
        // over 255.
        if (!is_digit(at(p))) return failure(kInvalidIpv6);
        while (!eof() && is_digit(at(p))) {
          int number = at(p) - '0';
          if (ipv4_piece == -1)
            ipv4_piece = number;
          else if (ipv4_piece == 0)
            return failure(kInvalidIpv6);
          else
            ipv4_piece = ipv4_piece * 10 + number;
          if (ipv4_piece > 255) return failure(kInvalidIpv6);
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return failure(kInvalidIpv6);
      break;
    }
    if (!eof() && at(p) == ':') {
      ++p;
      // A single colon at the end, as in "1:", promises a piece that never comes.
      if (eof()) return failure(kInvalidIpv6);
    } else if (!eof()) {
      return failure(kInvalidIpv6);
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Moves the pieces read after "::" to the end, leaving the zeros in the gap. For "::1",
    // compress is 1 and piece is 2, so one swap carries address[1] to address[7].
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return failure(kInvalidIpv6);
  }

  // The first longest run of two or more zero pieces becomes "::".
  int best_start = -1, best_length = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    // The strict comparison lets the first of two equal runs win, and the starting length of 1
    // keeps a lone zero from being shortened.
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      // Past the start, the piece before has already written one colon, so a single one completes
      // the "::".
      out += i == 0 ? "::" : ":";
      // The loop's own ++i adds the last step past the run.
      i += best_length - 1;
      continue;
    }
    out += fmt::format("{:x}", address[i]);
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// ---- hosts ---------------------------------------------------------------

bool is_forbidden_host_char(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_forbidden_domain_char(char c) {
  auto u = static_cast<unsigned char>(c);
  // '%' is refused because decoding has already happened: one still present came from a malformed
  // or doubly escaped sequence.
  return is_forbidden_host_char(c) || u <= 0x1F || c == '%' || u == 0x7F;
}

bool starts_with_ace_prefix(std::string_view label) {
  return label.size() >= 4 && to_lower(label[0]) == 'x' && to_lower(label[1]) == 'n' && label[2] == '-' &&
         label[3] == '-';
}

// Plain ASCII names are only lowered. A name with an "xn--" label, in either case, goes to libidn2
// even when it is ASCII, so that its encoded form gets checked.
Result<std::string> domain_to_ascii(const std::string& domain) {
  bool ascii =
      std::none_of(domain.begin(), domain.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
  if (ascii) {
    auto labels = split_dots(domain);
    if (std::none_of(labels.begin(), labels.end(), starts_with_ace_prefix)) {
      std::string lower = domain;
      std::transform(lower.begin(), lower.end(), lower.begin(), to_lower);
      return lower;
    }
  }
  // libidn2 reads a C string: a NUL would silently cut the name short.
  if (domain.find('\0') != std::string::npos) return failure(kInvalidDomainCharacter);
  char* out = nullptr;
  int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(domain.c_str()),
                          reinterpret_cast<std::uint8_t**>(&out), IDN2_NONTRANSITIONAL);
  // Takes ownership before the result code is looked at, so the library's buffer is released on
  // both the failure and the success path.
  std::unique_ptr<char, decltype(&idn2_free)> owned(out, idn2_free);
  if (rc != IDN2_OK || out == nullptr || *out == '\0') return failure(kInvalidIdn);
  return std::string(out);
}

struct Host {
  HostKind kind;
  std::string text;
};

// Expects a host without port or userinfo. A special host is percent-decoded, mapped to ASCII,
// checked for forbidden characters and only then tested for being a number, so "%31.1" is seen as
// "1.1" and becomes 1.0.0.1.
Result<Host> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return failure(kInvalidIpv6);
    return Host{HostKind::Ipv6, TRY(parse_ipv6(input.substr(1, input.size() - 2)))};
  }
  if (!special) {
    if (std::any_of(input.begin(), input.end(), is_forbidden_host_char))
      return failure(kInvalidDomainCharacter);
    return Host{HostKind::Opaque, percent_encode(input, EncodeSet::C0Control)};
  }
  std::string ascii = TRY(domain_to_ascii(percent_decode(input)));
  // Checked on the decoded name, so an escaped delimiter such as the one in "a%2Fb" is refused
  // too.
  if (std::any_of(ascii.begin(), ascii.end(), is_forbidden_domain_char))
    return failure(kInvalidDomainCharacter);
  if (ends_in_a_number(ascii)) return Host{HostKind::Ipv4, TRY(parse_ipv4(ascii))};
  return Host{HostKind::Domain, std::move(ascii)};
}

// ---- authority and path --------------------------------------------------

Result<void> parse_authority(Url& url, std::string_view authority, const SpecialScheme* special) {
  std::string_view host_port = authority;
  // The last '@' ends the userinfo. Earlier ones belong to the name or password and are escaped as
  // "%40".
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    host_port = authority.substr(at + 1);
    if (host_port.empty()) return failure(kEmptyHost);
    auto colon = userinfo.find(':');
    url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::Userinfo);
    if (colon != std::string_view::npos)
      url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::Userinfo);
  }

  // A ':' inside brackets belongs to an IPv6 address, not to a port.
  std::size_t colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t i = 0; i < host_port.size(); ++i) {
    if (host_port[i] == '[') in_brackets = true;
    if (host_port[i] == ']') in_brackets = false;
    if (host_port[i] == ':' && !in_brackets) {
      colon = i;
      break;
    }
  }
  std::string_view host_text = host_port.substr(0, colon);
  if (host_text.empty()) {
    if (special || colon != std::string_view::npos) return failure(kEmptyHost);
    url.host_kind = HostKind::Empty;
  } else {
    Host host = TRY(parse_host(host_text, special != nullptr));
    url.host_kind = host.kind;
    url.host = std::move(host.text);
  }
  if (colon == std::string_view::npos) return {};

  std::string_view port_text = host_port.substr(colon + 1);
  if (!std::all_of(port_text.begin(), port_text.end(), is_digit)) return failure(kInvalidPort);
  // A colon with nothing after it is accepted and means no port.
  if (port_text.empty()) return {};
  std::uint32_t port = 0;
  for (char c : port_text) {
    port = port * 10 + static_cast<std::uint32_t>(c - '0');
    // Testing after each digit keeps port from overflowing, however long the text is. Leading
    // zeros do no harm: "00080" is 80.
    if (port > 65535) return failure(kInvalidPort);
  }
  if (!special || special->default_port != port) url.port = static_cast<std::uint16_t>(port);
  return {};
}

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_single_dot(std::string_view s) {
  return s == "." || (s.size() == 3 && s[0] == '%' && s[1] == '2' && to_lower(s[2]) == 'e');
}

// Sees the segment after encoding. That works because the Path set leaves '%' alone, so "%2E"
// arrives unchanged.
bool is_double_dot(std::string_view s) {
  std::string lower(s);
  std::transform(lower.begin(), lower.end(), lower.begin(), to_lower);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// Segments of a hierarchical path, resolving "." and ".." as they come.
void parse_path_segments(Url& url, std::string_view text, bool special) {
  bool file = url.scheme == "file";
  auto is_separator = [special](char c) { return c == '/' || (special && c == '\\'); };
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text.size() && !is_separator(text[end])) ++end;
    bool last = end == text.size();
    std::string buffer = percent_encode(text.substr(start, end - start), EncodeSet::Path);
    if (is_double_dot(buffer)) {
      bool keep_drive = file && url.path.size() == 1 && url.path[0].size() == 2 && is_alpha(url.path[0][0]) &&
                        url.path[0][1] == ':';
      if (!url.path.empty() && !keep_drive) url.path.pop_back();
      // A closing dot segment leaves an empty one behind, which keeps the trailing slash: "a/.."
      // becomes "/".
      if (last) url.path.emplace_back();
    } else if (is_single_dot(buffer)) {
      if (last) url.path.emplace_back();
    } else {
      if (file && url.path.empty() && is_windows_drive_letter(buffer)) {
        buffer[1] = ':';
        url.host_kind = HostKind::Empty;
        url.host.clear();
      }
      url.path.push_back(std::move(buffer));
    }
    if (last) return;
    start = end + 1;
  }
}

bool is_slash(char c) {
  return c == '/' || c == '\\';
}

// "file:" URLs: an optional host after two slashes, with the drive-letter quirk.
Result<void> parse_file(Url& url, std::string_view rest) {
  url.host_kind = HostKind::Empty;
  if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
    std::string_view after = rest.substr(2);
    std::size_t end = 0;
    while (end < after.size() && !is_slash(after[end])) ++end;
    std::string_view host_text = after.substr(0, end);
    if (is_windows_drive_letter(host_text)) {
      parse_path_segments(url, after, true);
      return {};
    }
    if (!host_text.empty()) {
      Host host = TRY(parse_host(host_text, true));
      // "localhost" means the same as no host here, so the kind stays Empty and both spellings
      // compare equal.
      if (!(host.kind == HostKind::Domain && host.text == "localhost")) {
        url.host_kind = host.kind;
        url.host = std::move(host.text);
      }
    }
    std::string_view path = after.substr(end);
    if (!path.empty()) path.remove_prefix(1);
    parse_path_segments(url, path, true);
    return {};
  }
  if (!rest.empty() && is_slash(rest[0])) rest.remove_prefix(1);
  parse_path_segments(url, rest, true);
  return {};
}

}  // namespace

bool Url::special() const {
  return find_special(scheme) != nullptr;
}

std::string Url::pathname() const {
  if (opaque_path) return path.empty() ? std::string() : path.front();
  std::string out;
  for (const auto& segment : path) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host_kind != HostKind::None) {
    out += "//";
    // A password without a user name is still written, as ":pw@".
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += '@';
    }
    out += host;
    if (port) out += fmt::format(":{}", *port);
  } else if (!opaque_path && path.size() > 1 && path.front().empty()) {
    // For example, the path segments "" and "x" without a host are written as "a:/.//x", which
    // parses back to the same segments.
    out += "/.";  // keeps "//" at the start of the path from reading as an authority
  }
  out += pathname();
  // Tests presence, not content: an empty query still writes its "?", and likewise an empty
  // fragment its "#".
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<Url> parse_url(std::string_view input) {
  // Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
  while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
  while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
  std::string text;
  text.reserve(input.size());
  // The copy in text is what the later views point into, so it must stay unchanged while rest is
  // in use.
  for (char c : input)
    if (c != '\t' && c != '\n' && c != '\r') text += c;

  std::size_t colon = 0;
  // The emptiness test has to come first, since the first character is read right after it.
  if (text.empty() || !is_alpha(text[0])) return failure(kRelativeWithoutBase);
  while (colon < text.size() && (is_alpha(text[colon]) || is_digit(text[colon]) || text[colon] == '+' ||
                                 text[colon] == '-' || text[colon] == '.'))
    ++colon;
  if (colon == text.size() || text[colon] != ':') return failure(kRelativeWithoutBase);

  Url url;
  url.scheme = text.substr(0, colon);
  std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(), to_lower);
  const SpecialScheme* special = find_special(url.scheme);

  // Every state before the query stops at the first '?' or '#', and the query
  // at the first '#', so both can be split off up front.
  std::string_view rest = std::string_view(text).substr(colon + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = percent_encode(rest.substr(hash + 1), EncodeSet::Fragment);
    rest = rest.substr(0, hash);
  }
  if (auto question = rest.find('?'); question != std::string_view::npos) {
    url.query =
        percent_encode(rest.substr(question + 1), special ? EncodeSet::SpecialQuery : EncodeSet::Query);
    rest = rest.substr(0, question);
  }

  if (url.scheme == "file") {
    TRY(parse_file(url, rest));
    return url;
  }

  bool has_authority = special || rest.starts_with("//");
  if (has_authority) {
    if (special) {
      while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
    } else {
      rest.remove_prefix(2);
    }
    std::size_t end = 0;
    while (end < rest.size() && !(rest[end] == '/' || (special && rest[end] == '\\'))) ++end;
    TRY(parse_authority(url, rest.substr(0, end), special));
    rest = rest.substr(end);
    if (!special && rest.empty()) return url;
  } else if (!rest.starts_with("/")) {
    url.opaque_path = true;
    url.path.push_back(percent_encode(rest, EncodeSet::C0Control));
    return url;
  }
  // pathname() puts a slash before each segment, so the leading one is removed here. Left in
  // place, it would add an empty first segment.
  if (!rest.empty() && (rest.front() == '/' || (special && rest.front() == '\\'))) rest.remove_prefix(1);
  parse_path_segments(url, rest, special != nullptr);
  return url;
}

}  // namespace core
