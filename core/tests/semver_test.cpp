/*
 * Checks the version parser by round trip, by the exact text of its refusals and by the order of
 * its results. Two comparisons are at work: the operators give a total order that includes build
 * metadata, while semver_precedence leaves it out. The ordering test parses its own inputs, so it
 * relies on the parser that the first two tests cover.
 */
#include "core/base/semver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

TEST(SemVer, ReadsEveryPartAndWritesItBack) {
  // Leading zeros are allowed in build metadata, as in "+001", though a numeric pre-release part
  // refuses them. The last text holds the largest 64-bit number; one more is refused below.
  for (const char* text : {"0.0.0", "1.4.2", "1.0.0-alpha.1", "1.0.0-0.3.7", "1.0.0-x-y-z.--",
                           "1.0.0+20130313144700", "1.0.0-beta+exp.sha.5114f85", "1.0.0+001",
                           "18446744073709551615.0.0"}) {
    Result<SemVer> v = parse_semver(text);
    ASSERT_TRUE(v) << text << ": " << v.error().message;
    EXPECT_EQ(v->text(), text);
  }
  // The parts are stored without their leading '-' and '+'.
  EXPECT_EQ(parse_semver("1.2.3-rc.1+b.7").value(), (SemVer{1, 2, 3, "rc.1", "b.7"}));
}

TEST(SemVer, RefusesWhatTheGrammarDoesNotAllow) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"", "empty string, expected a semver version"},
           {"1", "unexpected end of input while parsing minor version number"},
           {"1.2", "unexpected end of input while parsing patch version number"},
           {"1.2.", "unexpected end of input while parsing patch version number"},
           {"v1.2.3", "unexpected character 'v' while parsing major version number"},
           {"01.2.3", "invalid leading zero in major version number"},
           {"1.02.3", "invalid leading zero in minor version number"},
           {"1.2.3.4", "unexpected character '.' while parsing version number"},
           {"1.2.3 ", "unexpected character ' ' while parsing version number"},
           {"1.2.3-", "empty identifier segment in pre-release identifier"},
           {"1.2.3-a..b", "empty identifier segment in pre-release identifier"},
           {"1.2.3-01", "invalid leading zero in pre-release identifier"},
           {"1.2.3-a_b", "unexpected character '_' while parsing pre-release identifier"},
           {"1.2.3+", "empty identifier segment in build metadata"},
           {"1.2.3+a+b", "unexpected character '+' while parsing build metadata"},
           {"18446744073709551616.0.0", "value of major version number exceeds u64::MAX"},
           {"build 12", "unexpected character 'b' while parsing major version number"},
       }) {
    Result<SemVer> v = parse_semver(c.text);
    ASSERT_FALSE(v) << c.text;
    EXPECT_EQ(v.error().message, c.message) << c.text;
  }
}

// Numeric parts compare by value, so beta.2 comes before beta.11, and they sort before letters. In
// build metadata, equal values fall back on the zeros: 1, then 01, then 2.
TEST(SemVer, OrdersByPrecedenceThenBuildMetadata) {
  // Each sorts strictly before the next.
  const std::vector<std::string> ascending = {
      "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta",    "1.0.0-beta.2",
      "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0",           "1.0.0+1",       "1.0.0+01",
      "1.0.0+2",     "1.0.0+11",    "1.0.0+a",         "1.0.0+a.1",     "1.0.1",
      "1.2.0",       "1.10.0",      "2.0.0-0",         "2.0.0"};
  // Neighbours are enough, as the order is transitive.
  for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
    SemVer a = parse_semver(ascending[i]).value(), b = parse_semver(ascending[i + 1]).value();
    EXPECT_LT(a, b) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(b, a);
  }
  // Equal precedence does not mean equal versions: these two differ under the operators.
  EXPECT_TRUE(semver_precedence(parse_semver("1.0.0+a").value(), parse_semver("1.0.0+b").value()) == 0);
  EXPECT_TRUE(semver_precedence(parse_semver("1.0.0-rc.1+z").value(), parse_semver("1.0.0").value()) < 0);
}

}  // namespace
}  // namespace core
