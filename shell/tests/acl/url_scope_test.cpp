/*
 * Tests the address checks for fetching, for following redirects and for opening links. An address
 * is first put into one canonical form, so that the patterns are matched against what would really
 * be requested, and then held to the scopes that authorize returns for the command. Redirect
 * targets are resolved against the address they came from and checked in the same way. Opening a
 * link has its own rules, including which fields a mailto address may carry.
 */
#include "shell/acl/url_scope.hpp"

#include <gtest/gtest.h>

namespace shell::acl {
namespace {

// The key must be a granted one, since the result is used without a check.
CallScopes scopes_of(const char* key) {
  return *authorize(key, "main", Origin::App);
}

struct CanonicalCase {
  const char* url;
  const char* canonical;  // nullptr: refused
};

class CanonicalHttpUrl : public testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalHttpUrl, PutsAddressesInTheFormTheyAreRequestedIn) {
  const auto got = canonical_http_url(GetParam().url);
  if (GetParam().canonical) {
    EXPECT_EQ(got, GetParam().canonical);
  } else {
    EXPECT_FALSE(got) << GetParam().url << " → " << got.value_or("");
  }
}

// In "/a/b/../c/./d" the ".." removes "b" and the "." vanishes, giving "/a/c/d"; "%2e" counts as a
// dot, and a ".." at the root is dropped. "%2F" stays encoded, because it is part of a name and
// not a separator. Port 443 is dropped for https and 80 for http, while 8443 stays. Refused are
// user names, spaces, backslashes, control characters, other schemes, and empty or impossible
// hosts and ports.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalHttpUrl,
    testing::Values(CanonicalCase{"HTTPS://Example.COM", "https://example.com/"},
                    CanonicalCase{"https://example.com:443/a?b=c#frag", "https://example.com/a?b=c"},
                    CanonicalCase{"http://example.com:80/", "http://example.com/"},
                    CanonicalCase{"https://example.com:8443/", "https://example.com:8443/"},
                    CanonicalCase{"https://h/a/b/../c/./d", "https://h/a/c/d"},
                    CanonicalCase{"https://h/a/%2e%2E/b", "https://h/b"},
                    CanonicalCase{"https://h/a/.%2e/", "https://h/"},
                    CanonicalCase{"https://h/../../x", "https://h/x"},
                    CanonicalCase{"https://h/a/..", "https://h/"},
                    CanonicalCase{"https://h/a?q=/../x", "https://h/a?q=/../x"},  // a query is not a path
                    CanonicalCase{"https://h/o/a%2Fb", "https://h/o/a%2Fb"},
                    CanonicalCase{"https://[::1]:8080/x", "https://[::1]:8080/x"},
                    CanonicalCase{"https://user@h/", nullptr}, CanonicalCase{"https://h:pw@evil/", nullptr},
                    CanonicalCase{"https://h/a b", nullptr}, CanonicalCase{"https://h/a\\..\\b", nullptr},
                    CanonicalCase{"https://h/\n", nullptr}, CanonicalCase{"ftp://h/", nullptr},
                    CanonicalCase{"https:h/", nullptr}, CanonicalCase{"https:///x", nullptr},
                    CanonicalCase{"https://h:/", nullptr}, CanonicalCase{"https://h:99999999/", nullptr},
                    CanonicalCase{"https://h%2e.com/", nullptr}, CanonicalCase{"", nullptr}));

struct FetchCase {
  const char* url;
  bool allowed;
};

class FetchScope : public testing::TestWithParam<FetchCase> {};

// The refusal quotes the address as given, not its canonical form.
TEST_P(FetchScope, AllowsOnlyTheTwelveAddressPatterns) {
  const auto got = check_fetch_url(GetParam().url, scopes_of("plugin:http|fetch"));
  if (GetParam().allowed) {
    EXPECT_TRUE(got) << GetParam().url;
  } else {
    ASSERT_FALSE(got) << GetParam().url;
    EXPECT_EQ(got.error().message, std::string("url not allowed on the configured scope: ") + GetParam().url);
  }
}

// The near misses each beat a careless prefix match: a longer host, the expected host as a user
// name before "@", another port, or one more letter in the path. "forms/../secret/a" is refused
// because it becomes "secret/a" before the patterns see it. The last row passes because the host
// is lowercased first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchScope,
    testing::Values(
        FetchCase{"https://solvaro-app.web.app/api/x", true},
        FetchCase{"http://solvaro-app.web.app/api/x", false},  // same host, other scheme
        FetchCase{"https://solvaro-app.web.app.evil.com/", false},
        FetchCase{"https://solvaro-app.web.app@evil.com/", false},
        FetchCase{"https://solvaro-app.web.app:8443/", false},
        FetchCase{"https://access.halvern.co.uk/v1/access-request", true},
        FetchCase{"https://access.halvern.co.uk/v1/access-request/more", false},
        FetchCase{"https://access.halvern.co.uk/v1/access-requests", false},
        FetchCase{"https://storage.googleapis.com/solvaro-app.firebasestorage.app/forms/a.pdf", true},
        FetchCase{"https://storage.googleapis.com/solvaro-app.firebasestorage.app/forms/../secret/a", false},
        FetchCase{"https://storage.googleapis.com/solvaro-app.firebasestorage.app/forms/%2e%2e/secret",
                  false},
        FetchCase{"https://storage.googleapis.com/other-bucket/forms/a.pdf", false},
        FetchCase{"https://firebasestorage.googleapis.com/v0/b/halvern-v3.appspot.com/o/"
                  "compliance-documents%2Fa.pdf?alt=media&token=t",
                  true},
        FetchCase{"https://firebasestorage.googleapis.com/v0/b/halvern-v3.appspot.com/o/private%2Fa", false},
        FetchCase{"https://MORVELENERGY.co.uk/anything", true}));

TEST(FetchScope, EveryRedirectIsHeldToTheSameScope) {
  const CallScopes scopes = scopes_of("plugin:http|fetch");
  const std::string from = "https://solvaro-app.web.app/api/jobs?x=1";
  // Against "/api/jobs?x=1", "/api/other" replaces the path and query, "next" replaces just the
  // last segment, and "?page=2" keeps the path and swaps the query.
  EXPECT_EQ(check_redirect(from, "/api/other", scopes), "https://solvaro-app.web.app/api/other");
  EXPECT_EQ(check_redirect(from, "next", scopes), "https://solvaro-app.web.app/api/next");
  EXPECT_EQ(check_redirect(from, "?page=2", scopes), "https://solvaro-app.web.app/api/jobs?page=2");
  EXPECT_EQ(check_redirect(from, "https://morvelenergy.co.uk/x", scopes), "https://morvelenergy.co.uk/x");

  EXPECT_EQ(check_redirect(from, "https://evil.example/steal", scopes).error().message,
            "url not allowed on the configured scope: https://evil.example/steal");
  // An address without a scheme takes that of `from`, here https, and the message shows the
  // resolved address rather than the text received.
  EXPECT_EQ(check_redirect(from, "//evil.example/x", scopes).error().message,
            "url not allowed on the configured scope: https://evil.example/x");
  EXPECT_FALSE(check_redirect(from, "http://solvaro-app.web.app/api/x", scopes));  // downgraded
  // This resolves to "/v1/access-request/2" on the same host, but the scope covers that one path
  // exactly and nothing below it.
  EXPECT_FALSE(check_redirect("https://access.halvern.co.uk/v1/access-request", "access-request/2", scopes));
}

TEST(OpenerScope, OpensMailPhoneAndWebAddressesOnly) {
  const CallScopes scopes = scopes_of("plugin:opener|open_url");
  // The scheme and the field names are matched without regard to case. In "body=attach=x" the name
  // ends at the first "=", so "attach" is merely part of the value.
  for (const char* ok :
       {"mailto:a@b.c", "tel:+44 20 7946 0000", "https://x.y/z", "http://x.y", "HTTPS://X.Y/",
        "mailto:a@b.c?subject=Hi%20there&body=Line&cc=c@d.e&bcc=f@g.h", "MAILTO:a@b.c?Subject=Hi",
        "mailto:a@b.c?body=attach=x"})
    EXPECT_TRUE(check_open_url(ok, scopes)) << ok;
  // Field names are decoded before they are judged, so "%61ttach" is "attach". A trailing "&"
  // leaves an empty field, which is refused as well, and a line break spoils an address that would
  // otherwise pass.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "/usr/bin/xterm",
                          "https://x.y/\n--arg", "ftp://x",
                          // A mail program would attach a file of the user's.
                          "mailto:a@b.c?attach=/home/u/.ssh/id_rsa", "mailto:a@b.c?subject=x&attachment=~/a",
                          "mailto:a@b.c?%61ttach=/etc/passwd", "mailto:a@b.c?subject=x&", "mailto:?to=a@b.c"}) {
    const auto got = check_open_url(bad, scopes);
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error().message, std::string("Not allowed to open url ") + bad);
  }
}

}  // namespace
}  // namespace shell::acl
