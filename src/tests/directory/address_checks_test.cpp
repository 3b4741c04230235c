#include "solvaro/directory/address_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace solvaro {
namespace {

template <class T>
std::string outcome(const core::Result<T>& checked) {
  return checked ? "accepted" : checked.error().message;
}

struct AddressCase {
  std::string address;
  std::string refusal;  // empty: accepted
};

const std::vector<AddressCase> kAddresses = {
    // accepted
    {"https://api.example.com", ""},
    {"https://api.example.com/v1/tenants", ""},
    {"https://api.example.com:443/", ""},
    {"https://API.Example.COM/", ""},
    {"https://api.example.com./", ""},
    {"https://b\xC3\xBC"
     "cher.example/",
     ""},
    {"https://api.example.com/a/../b", ""},
    {"https://@api.example.com/", ""},
    {"HTTPS://api.example.com", ""},
    {"https:api.example.com", ""},
    // white space, controls and backslashes, before any parsing
    {" https://api.example.com", "the address contains a space, control character or backslash"},
    {"https://api.example.com ", "the address contains a space, control character or backslash"},
    {"https://api.example.com/a b", "the address contains a space, control character or backslash"},
    {"https://api.example.com\\evil.com", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\t", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\x7F", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\xC2\x85", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\xC2\xA0", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\xE3\x80\x80", "the address contains a space, control character or backslash"},
    {"https://api.example.com/\xE2\x80\xA8", "the address contains a space, control character or backslash"},
    // not a URL
    {"api.example.com", "the address is not a URL (relative URL without a base)"},
    {"", "the address is not a URL (relative URL without a base)"},
    {"https://", "the address is not a URL (empty host)"},
    {"https://api.example.com:99999", "the address is not a URL (invalid port number)"},
    {"https://1.2.3.4.5", "the address is not a URL (invalid IPv4 address)"},
    {"https://[::1", "the address is not a URL (invalid IPv6 address)"},
    {"https://api<.example.com", "the address is not a URL (invalid domain character)"},
    {"https://\xE2\x98\x83.example.com", "the address is not a URL (invalid international domain name)"},
    // credentials
    {"https://user@api.example.com", "the address carries credentials"},
    {"https://:secret@api.example.com", "the address carries credentials"},
    {"https://user:secret@api.example.com", "the address carries credentials"},
    // query or fragment, even empty
    {"https://api.example.com/?", "the address carries a query or fragment"},
    {"https://api.example.com#", "the address carries a query or fragment"},
    {"https://api.example.com/?a=1", "the address carries a query or fragment"},
    {"https://api.example.com/#top", "the address carries a query or fragment"},
    {"http://user@api.example.com/?", "the address carries credentials"},
    // no host
    {"mailto:ops@example.com", "the address has no host"},
    {"file:///etc/passwd", "the address has no host"},
    {"sc://", "the address has no host"},
    // scheme
    {"http://api.example.com", "the scheme is http, not https"},
    {"wss://api.example.com", "the scheme is wss, not https"},
    {"ftp://api.example.com", "the scheme is ftp, not https"},
    {"file://api.example.com/x", "the scheme is file, not https"},
    {"javascript://api.example.com/", "the scheme is javascript, not https"},
    // port
    {"https://api.example.com:8443", "the address names port 8443"},
    {"https://api.example.com:80", "the address names port 80"},
    {"https://api.example.com:0", "the address names port 0"},
    // IP addresses in any written form
    {"https://127.0.0.1", "the host is an IP address, not a name"},
    {"https://0x7f.1", "the host is an IP address, not a name"},
    {"https://2130706433/", "the host is an IP address, not a name"},
    {"https://0177.0.0.01", "the host is an IP address, not a name"},
    {"https://169.254.169.254./", "the host is an IP address, not a name"},
    {"https://%31%32%37.0.0.1", "the host is an IP address, not a name"},
    {"https://[::1]", "the host is an IP address, not a name"},
    {"https://[::ffff:10.0.0.1]/", "the host is an IP address, not a name"},
    // one label
    {"https://localhost", "localhost is not a public host name"},
    {"https://localhost./", "localhost is not a public host name"},
    {"https://LOCALHOST", "localhost is not a public host name"},
    {"https://intranet/", "intranet is not a public host name"},
    {"https://./", " is not a public host name"},
    // local names
    {"https://api.localhost", "api.localhost is a local host name"},
    {"https://printer.local", "printer.local is a local host name"},
    {"https://printer.local./", "printer.local is a local host name"},
    {"https://metadata.google.internal/", "metadata.google.internal is a local host name"},
    {"https://nas.lan", "nas.lan is a local host name"},
    {"https://router.home", "router.home is a local host name"},
    {"https://router.home.arpa", "router.home.arpa is a local host name"},
    {"https://ROUTER.HOME.ARPA", "router.home.arpa is a local host name"},
    {"https://api.local%68ost", "api.localhost is a local host name"},
    {"https://api.internal.example.com", ""},
};

TEST(CheckPublicAddress, AcceptsOrRefusesWithTheExactText) {
  for (const auto& [address, refusal] : kAddresses) {
    auto checked = check_public_address(address);
    EXPECT_EQ(outcome(checked), refusal.empty() ? "accepted" : refusal) << address;
  }
}

TEST(CheckPublicAddress, ReturnsTheParsedAddress) {
  auto url = check_public_address("https://API.example.com:443/v1/./x/../jobs");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://api.example.com/v1/jobs");
}

TEST(CheckAuthDomain, AcceptsOnlyBareHostNames) {
  struct Case {
    std::string domain;
    std::string refusal;
  };
  for (const auto& [domain, refusal] : std::vector<Case>{
           {"halvern-v3.firebaseapp.com", ""},
           {"HALVERN-V3.FIREBASEAPP.COM", ""},
           {"auth.example.com.", ""},
           {"auth.example.com/login", "auth.example.com/login is not a bare host name"},
           {"auth.example.com/", "auth.example.com/ is not a bare host name"},
           {"auth.example.com:443", "auth.example.com:443 is not a bare host name"},
           {"auth.ex%61mple.com", "auth.ex%61mple.com is not a bare host name"},
           {"b\xC3\xBC"
            "cher.example",
            "b\xC3\xBC"
            "cher.example is not a bare host name"},
           {"auth.example.com:8443", "the address names port 8443"},
           {"user@auth.example.com", "the address carries credentials"},
           {"auth.example.com?", "the address carries a query or fragment"},
           {"10.0.0.1", "the host is an IP address, not a name"},
           {"firebaseapp", "firebaseapp is not a public host name"},
           {"auth.local", "auth.local is a local host name"},
           {"", "the address is not a URL (empty host)"},
       }) {
    auto checked = check_auth_domain(domain);
    EXPECT_EQ(outcome(checked), refusal.empty() ? "accepted" : refusal) << domain;
  }
}

TEST(CheckBucketName, HoldsLengthCharactersAndEnds) {
  struct Case {
    std::string name;
    bool accepted;
  };
  for (const auto& [name, accepted] : std::vector<Case>{
           {"abc", true},
           {"halvern-v3.appspot.com", true},
           {"a_b-c.d9", true},
           {std::string(222, 'a'), true},
           {std::string(223, 'a'), false},
           {"ab", false},
           {"", false},
           {"bucket-", false},
           {"-bucket", false},
           {"_bucket", false},
           {"bucket.", false},
           {"Bucket", false},
           {"buc ket", false},
           {"buck/et", false},
           {"b\xC3\xBC"
            "cket",
            false},
       }) {
    auto checked = check_bucket_name(name);
    EXPECT_EQ(checked.has_value(), accepted) << name;
    if (!accepted && !checked) {
      EXPECT_EQ(checked.error().message, name + " is not a storage bucket name");
    }
  }
}

FirebaseConfig firebase(std::string project_id) {
  FirebaseConfig config;
  config.api_key = "key";
  config.project_id = std::move(project_id);
  return config;
}

TEST(CheckBackendAddresses, WrapsTheFirstRefusal) {
  struct Case {
    std::string label;
    TenantBackendConfig config;
    std::string refusal;
  };
  auto with = [](FirebaseConfig c, auto&& edit) {
    edit(c);
    return c;
  };
  for (const auto& [label, config, refusal] : std::vector<Case>{
           {"defaults of a plain project id", firebase("acme-prod"), ""},
           {"project id with colon and dot",
            with(firebase("example.com:acme-1"),
                 [](auto& c) {
                   c.auth_domain = "acme.example.com";
                   c.storage_bucket = "acme-1";
                 }),
            ""},
           {"api key is never examined",
            with(firebase("acme"), [](auto& c) { c.api_key = "not a key at all"; }), ""},
           {"capital in project id", firebase("Acme"), "Acme is not a project id"},
           {"empty project id", firebase(""), " is not a project id"},
           {"slash in project id", firebase("acme/x"), "acme/x is not a project id"},
           {"project id checked before addresses",
            with(firebase("ACME"), [](auto& c) { c.evidence_api_base = "http://x"; }),
            "ACME is not a project id"},
           {"evidence over http",
            with(firebase("acme"), [](auto& c) { c.evidence_api_base = "http://ev.example.com"; }),
            "the scheme is http, not https"},
           {"evidence before auth domain",
            with(firebase("acme"),
                 [](auto& c) {
                   c.evidence_api_base = "https://10.0.0.1";
                   c.auth_domain = "x/y";
                 }),
            "the host is an IP address, not a name"},
           {"auth domain with a path",
            with(firebase("acme"), [](auto& c) { c.auth_domain = "acme.example.com/x"; }),
            "acme.example.com/x is not a bare host name"},
           {"empty auth domain is a value, not the default",
            with(firebase("acme"), [](auto& c) { c.auth_domain = ""; }),
            "the address is not a URL (empty host)"},
           {"auth domain in capitals",
            with(firebase("acme"), [](auto& c) { c.auth_domain = "ACME.EXAMPLE.COM"; }), ""},
           {"bad bucket", with(firebase("acme"), [](auto& c) { c.storage_bucket = "Acme"; }),
            "Acme is not a storage bucket name"},
           {"default bucket too long", firebase(std::string(203, 'a')),  // one byte over 222
            std::string(203, 'a') + ".firebasestorage.app is not a storage bucket name"},
           {"default auth domain of a scoped project id", firebase("a:b"),
            "the address is not a URL (invalid port number)"},
           {"cloudflare public", CloudflareConfig{"https://api.acme.example/", "acme", std::nullopt}, ""},
           {"cloudflare source site unexamined", CloudflareConfig{"https://api.acme.example", "", "s"}, ""},
           {"cloudflare IP host", CloudflareConfig{"https://192.168.1.10/api", "acme", std::nullopt},
            "the host is an IP address, not a name"},
       }) {
    auto checked = check_backend_addresses(config);
    EXPECT_EQ(outcome(checked), refusal.empty() ? "accepted" : "backend address refused: " + refusal)
        << label;
  }
}

}  // namespace
}  // namespace solvaro
