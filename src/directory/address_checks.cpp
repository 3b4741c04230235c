/*
 * Turns a tenant's directory record into a TenantEntry, refusing it unless every backend address
 * it would use passes the checks here. tenant_entry_from_directory picks the provider from the
 * type text, parses the matching config and hands it to check_backend_addresses, which dispatches
 * on the config's type. Both branches reach check_public_address, the common rule for https
 * addresses with a public host name; Firebase adds rules for the project id, auth domain and
 * bucket. The first failed check ends the chain, and its text travels up to the caller.
 */
#include "solvaro/directory/address_checks.hpp"

#include <algorithm>
#include <array>
#include <variant>

#include <fmt/format.h>

#include "core/base/utf8.hpp"
#include "solvaro/directory/tenant_records_json.hpp"

namespace solvaro {
namespace {

// Unicode's White_Space property: a closed list since Unicode 6.3.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

bool is_control(char32_t c) {
  return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

bool has_space_control_or_backslash(std::string_view text) {
  // The loop has no increment because decode_utf8 moves `i` past what it read, also when the bytes
  // are malformed.
  for (std::size_t i = 0; i < text.size();) {
    // A malformed byte is neither white space nor a control character.
    auto c = core::decode_utf8(text, i);
    if (c && (is_white_space(*c) || is_control(*c) || *c == U'\\')) return true;
  }
  return false;
}

// The leading dot makes these match whole labels: "printer.local" is caught, "mylocal.example" is
// not. ".home.arpa" needs its own entry because such a name does not end in ".home". Bare names
// such as "localhost" are left to the check for a missing dot.
constexpr std::array<std::string_view, 6> kLocalSuffixes{".localhost", ".local", ".internal",
                                                         ".lan",       ".home",  ".home.arpa"};

bool is_lower_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return same_tenant_id(a, b);
}

core::Result<void> check_project_id(std::string_view project_id) {
  // all_of is true for an empty range, so emptiness has to be tested separately.
  bool valid = !project_id.empty() && std::ranges::all_of(project_id, [](char c) {
    return is_lower_alnum(c) || c == '-' || c == '.' || c == ':';
  });
  if (!valid) return core::fail(fmt::format("{} is not a project id", project_id));
  return {};
}

core::Result<void> check_firebase(const FirebaseConfig& config) {
  TRY(check_project_id(config.project_id));
  // These checks take the effective values rather than the raw fields, so what is judged is the
  // address that results once the config has been resolved.
  TRY(check_public_address(effective_evidence_api_base(config)));
  TRY(check_auth_domain(effective_auth_domain(config)));
  TRY(check_bucket_name(effective_storage_bucket(config)));
  return {};
}

core::Result<void> check_cloudflare(const CloudflareConfig& config) {
  TRY(check_public_address(config.api_base_url));
  return {};
}

}  // namespace

core::Result<core::Url> check_public_address(std::string_view address) {
  // Must look at the raw text before parsing, since a URL parser may drop or rewrite such
  // characters and the parsed result would no longer show them.
  if (has_space_control_or_backslash(address))
    return core::fail("the address contains a space, control character or backslash");
  auto parsed = core::parse_url(address);
  if (!parsed) return core::fail(fmt::format("the address is not a URL ({})", parsed.error().message));
  core::Url url = std::move(*parsed);
  if (!url.username.empty() || !url.password.empty()) return core::fail("the address carries credentials");
  // Tests presence, not content, so a query or fragment that is present but empty is refused too.
  if (url.query || url.fragment) return core::fail("the address carries a query or fragment");
  if (url.host_kind == core::HostKind::None || url.host_kind == core::HostKind::Empty)
    return core::fail("the address has no host");
  if (url.scheme != "https") return core::fail(fmt::format("the scheme is {}, not https", url.scheme));
  if (url.port) return core::fail(fmt::format("the address names port {}", *url.port));
  if (url.host_kind == core::HostKind::Ipv4 || url.host_kind == core::HostKind::Ipv6)
    return core::fail("the host is an IP address, not a name");
  std::string_view name = url.host;
  // A trailing dot marks a fully qualified name and would hide the suffix: "office.internal." is
  // compared as "office.internal", and "localhost." becomes "localhost", which has no dot left.
  // Only the local view is shortened; the returned url keeps its host as parsed.
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.find('.') == std::string_view::npos)
    return core::fail(fmt::format("{} is not a public host name", name));
  for (auto suffix : kLocalSuffixes)
    if (name.ends_with(suffix)) return core::fail(fmt::format("{} is a local host name", name));
  return url;
}

core::Result<void> check_auth_domain(std::string_view domain) {
  core::Url url = TRY(check_public_address(fmt::format("https://{}", domain)));
  // Comparing the parsed host with the whole input proves that nothing else was in it. For
  // "login.example/x" the host is "login.example", which differs from the input, so it is refused.
  // Case is ignored because parsing may lower it.
  if (!equal_ignoring_ascii_case(url.host, domain) || url.pathname() != "/")
    return core::fail(fmt::format("{} is not a bare host name", domain));
  return {};
}

core::Result<void> check_bucket_name(std::string_view name) {
  // The length test must come first: && stops there for an empty name, and front() and back() on
  // an empty view would be undefined. Both limits are inclusive, so "a_b" passes, "ab" is too
  // short and "-ab" fails on its first character.
  bool valid = name.size() >= 3 && name.size() <= 222 &&
               std::ranges::all_of(
                   name, [](char c) { return is_lower_alnum(c) || c == '-' || c == '.' || c == '_'; }) &&
               is_lower_alnum(name.front()) && is_lower_alnum(name.back());
  if (!valid) return core::fail(fmt::format("{} is not a storage bucket name", name));
  return {};
}

core::Result<void> check_backend_addresses(const TenantBackendConfig& config) {
  // The else branch takes every alternative that is not FirebaseConfig, so a new backend type in
  // the variant needs its own branch here. Both branches must return the same type, as std::visit
  // requires.
  auto checked = std::visit(
      [](const auto& c) {
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, FirebaseConfig>)
          return check_firebase(c);
        else
          return check_cloudflare(c);
      },
      config);
  if (!checked) return core::fail(fmt::format("backend address refused: {}", checked.error().message));
  return {};
}

core::Result<TenantEntry> tenant_entry_from_directory(
    std::string_view id, std::string_view name, std::string_view backend_type,
    const std::optional<core::json::Value>& backend_config) {
  if (!backend_config) return core::fail(fmt::format("tenant {} has no backend config", id));
  TenantEntry entry;
  // The match is exact and case-sensitive, so "Firebase" counts as unsupported. Each branch sets
  // provider and config together, which keeps the two in agreement.
  if (backend_type == "firebase") {
    entry.backend_provider = BackendType::Firebase;
    entry.backend_config = TRY(firebase_config_from_value(*backend_config));
  } else if (backend_type == "cloudflare") {
    entry.backend_provider = BackendType::Cloudflare;
    entry.backend_config = TRY(cloudflare_config_from_value(*backend_config));
  } else {
    return core::fail(fmt::format("unsupported backend_type {}", backend_type));
  }
  // Runs on the parsed config before the entry is returned, so a caller never receives one whose
  // addresses were refused.
  TRY(check_backend_addresses(entry.backend_config));
  entry.id = std::string(id);
  entry.name = std::string(name);
  return entry;
}

}  // namespace solvaro
