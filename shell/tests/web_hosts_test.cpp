// The security policy and the HTTP plugin's scope name the same hosts: every
// service the page fetches from through the shell is one the policy lets it
// reach directly too, except the two only ever reached through the shell.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/acl/permission_tables.hpp"
#include "shell/context.hpp"
#include "shell/web_hosts.hpp"

namespace shell {
namespace {

std::vector<std::string> connect_sources() {
  const std::string_view policy = kContentSecurityPolicy;
  const auto start = policy.find("connect-src ");
  const auto end = policy.find(';', start);
  std::string_view directive = policy.substr(start, end - start);
  std::vector<std::string> sources;
  while (!directive.empty()) {
    const auto space = directive.find(' ');
    sources.emplace_back(directive.substr(0, space));
    directive = space == std::string_view::npos ? std::string_view() : directive.substr(space + 1);
  }
  return sources;
}

bool policy_allows_https(std::string_view host) {
  for (const std::string& source : connect_sources()) {
    if (!source.starts_with("https://")) continue;
    const std::string_view allowed = std::string_view(source).substr(8);
    if (allowed == host) return true;
    if (allowed.starts_with("*.") && host.ends_with(allowed.substr(1))) return true;
  }
  return false;
}

TEST(WebHosts, EveryHostOfTheFetchScopeIsOneThePolicyNames) {
  const std::set<std::string_view> only_through_the_shell{web_hosts::kProductSite, web_hosts::kAccessBroker};
  const acl::Scope fetch = acl::command_scope(3);
  ASSERT_EQ(fetch.allow.size(), 12u);
  for (const acl::ScopeEntry& entry : fetch.allow) {
    std::string_view host = entry.pattern.substr(8);
    host = host.substr(0, host.find('/'));
    EXPECT_EQ(policy_allows_https(host), !only_through_the_shell.contains(host)) << entry.pattern;
  }
  EXPECT_TRUE(policy_allows_https(web_hosts::kMorvelSiteHyphenated));
}

// WebKitGTK sends "http://…localhost" to 127.0.0.1:80, so such a source
// would let the page talk to any local service on that port.
TEST(WebHosts, ThePolicyNamesNoPlainHttpSource) {
  const std::string_view policy = kContentSecurityPolicy;
  EXPECT_EQ(policy.find("http://"), std::string_view::npos) << policy;
  EXPECT_EQ(policy.find("localhost"), std::string_view::npos) << policy;
}

// The font hosts are the page's: a page with none leaves them out of every
// directive, and no source is left a bare scheme.
TEST(WebHosts, ThePolicyNamesThePagesFontHostsOrNone) {
  const std::string with = content_security_policy({"fonts.example", "files.fonts.example"});
  for (std::string_view part : {"; style-src 'self' 'unsafe-inline' https://fonts.example; ",
                                "; font-src 'self' data: https://files.fonts.example; ",
                                " https://fonts.example https://files.fonts.example "}) {
    EXPECT_NE(with.find(part), std::string::npos) << part << " in " << with;
  }
  const std::string without = content_security_policy({});
  EXPECT_EQ(without.find("fonts"), std::string::npos) << without;
  EXPECT_EQ(without.find("// "), std::string::npos) << without;
  EXPECT_EQ(without.find("//;"), std::string::npos) << without;
  EXPECT_NE(without.find("; style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src"), std::string::npos)
      << without;
}

}  // namespace
}  // namespace shell
