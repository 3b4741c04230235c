/*
 * Checks the URL parser against Node's own and against results written out here. The address list
 * goes to a Node script through a temporary file, and the script's output lines are matched to the
 * addresses by position, so both must keep the same order and count. The other tests pin what that
 * comparison leaves open: names refused on purpose, the wording of errors, the separate parts of a
 * parsed address, and percent encoding.
 */
#include "core/base/url.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.hpp"


namespace {

// Addresses where our parser must read exactly as Node's URL does.
const std::vector<std::string> kOracleCases = {
    // hosts: case, escapes, numeric IPv4 forms, IPv6
    "https://EXAMPLE.com",
    "https://ex%41mple.com/",
    "https://0x7f.1",
    "https://0x7F000001",
    "https://2130706433",
    "https://0177.0.0.1",
    "https://127.1",
    "https://1.2.3.0x",
    "https://0x.0x.0",
    "https://1.2.3.4.",
    "https://1.2.3.4.5",
    "https://256.0.0.1",
    "https://1.16777216",
    "https://1.2.65536",
    "https://4294967296",
    "https://999999999999999999999",
    "https://foo.09",
    "https://foo.0x",
    "https://foo.0x1g",
    "https://09.foo",
    "https://1..2.3",
    "http://[::1]:80/",
    "https://[0:0:0:0:0:0:0:1]",
    "https://[::ffff:127.0.0.1]",
    "https://[1:0:0:2::3:0]",
    "https://[1::2:0:0:0:3]",
    "https://[::]",
    "https://[1:2:3:4:5:6:7:8]",
    "https://[1:2:3:4:5:6:7:8:9]",
    "https://[::1",
    "https://[:1]",
    "https://[1::2::3]",
    "https://[::1.2.3]",
    "https://[::1.2.3.04]",
    "https://[1:2:3:4:5:6:1.2.3.4]",
    "https://[1:2:3:4:5:6:7:1.2.3.4]",
    "https://[::127.0.0.1]",
    "https://[0::0:0]",
    "https://[FFFF::A]",
    "https://[1:0:0:2:0:0:0:3]",
    "https://%5B::1%5D",
    "https://api%2Eexample.com",
    "https://0x100.0",
    "https://0.0x100.0",
    "https://[::1.2.3.4.5]",
    "https://[1:2:3:4:5:6:7::]",
    "https://[g::1]",
    "https://ex ample.com",
    "https://ex<ample.com",
    "https://ex%3Cample.com",
    "https://ex%00ample.com",
    "https://ex%ample.com",
    "https://a..b.com",
    "https://example.com.",
    "https://-foo.com",
    // IDNA
    "https://b\xC3\xBC"
    "cher.de/",
    "https://xn--bcher-kva.de",
    "https://Xn--Bcher-Kva.DE",
    "https://\xEF\xBC\xA5\xEF\xBC\xB8\xEF\xBC\xA1\xEF\xBC\xAD\xEF\xBC\xB0\xEF\xBC\xAC\xEF\xBC\xA5.com",
    "https://x\xE3\x80\x82"
    "com",
    "https://fa\xC3\x9F.de",
    "https://xn--",
    "https://xn--a.com",
    // credentials, ports
    "https://u:p@h.com",
    "https://u@h.com",
    "https://:p@h.com",
    "https://@h.com",
    "https://a@b@h.com",
    "https://u:p:q@h.com",
    "https://u@",
    "https://h.com:",
    "https://h.com:443",
    "https://h.com:0443",
    "https://h.com:8443",
    "http://h.com:80",
    "ws://h.com:80",
    "wss://h.com:443",
    "ftp://h.com:21",
    "https://h.com:65535",
    "https://h.com:65536",
    "https://h.com:12a",
    "https://:443",
    // paths, dot segments, backslashes, escapes
    "https://h.com/a/./b/../c",
    "https://h.com/a/%2e/%2E%2e/b",
    "https://h.com/a/..",
    "https://h.com/a/.",
    "https://h.com/..",
    "https://h.com\\a\\b",
    "https://h.com/a b",
    "https://h.com/^{}`|\"<>",
    "https://h.com/\xC3\xA9",
    "https://h.com/%zz",
    "https://h.com/a/.%2e/b",
    "https:h.com/x",
    "https:/h.com",
    "https:///h.com",
    "https:\\\\h.com",
    // query and fragment
    "https://h.com?",
    "https://h.com#",
    "https://h.com/?a=b c'#f g`",
    "https://h.com#a?b",
    "https://h.com/?#",
    // whitespace and controls the parser drops
    "  https://h.com  ",
    "ht\ttps://h.\nco\rm/",
    "\x01https://h.com\x1F",
    // other schemes
    "http://h.com",
    "HTTPS://H.COM",
    "mailto:a@b.com",
    "sc://Ex%41/x",
    "sc://h:1/p?q#f",
    "sc:/a/../b",
    "sc://",
    "sc://@h",
    "sc:a b",
    "file:///etc/passwd",
    "file://localhost/x",
    "file://h.com/x",
    "file:///C|/x/../..",
    "file:c:/x",
    "javascript:alert(1)",
    "data:text/plain,x",
    // not URLs at all
    "",
    "h.com",
    "//h.com",
    "/path",
    "1https://h.com",
    "https://",
};

// Hex keeps one address on one line, since some inputs hold line breaks, tabs or control bytes
// that would split or alter a plain text list. An empty input becomes "-", so that it still has a
// visible line of its own.
std::string hex(const std::string& s) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: a byte such as 0xC3 in a signed char would be negative, and the
  // shift would then index before the digit table. Here it gives 12 and 3, so "c3".
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
  }
  return out.empty() ? "-" : out;
}

// Returns the script's output split into lines. Failure is not reported here: if the shell or Node
// can't start, few or no lines come back, and the caller sees that by the count. The temporary
// folder lives until the function returns, which is after the pipe is closed.
std::vector<std::string> run_node(const std::vector<std::string>& inputs) {
  const core::testing::TempDir temp;
  const auto& dir = temp.path;
  auto list = dir / "inputs.txt";
  {
    // The inner block closes the stream, so the list is fully on disk before Node opens it.
    std::ofstream out(list);
    for (const auto& input : inputs) out << hex(input) << '\n';
  }
  auto script = std::filesystem::path(TEST_SOURCE_DIR) / "url_oracle.mjs";
  std::string command = "node '" + script.string() + "' '" + list.string() + "'";
  std::vector<std::string> lines;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::string line;
    // Held as an int because EOF lies outside the range of byte values; in a char, a 0xFF byte
    // could be taken for the end.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c == '\n') {
        lines.push_back(std::move(line));
        // A moved-from string has no promised content, so it is emptied before the next line is
        // gathered. Text after the last line break is not returned.
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    ::pclose(pipe);
  }
  return lines;
}

TEST(Url, ReadsEveryAddressAsNodeDoes) {
  auto expected = run_node(kOracleCases);
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(expected.size(), kOracleCases.size()) << "node must be on PATH to run the URL oracle";
  for (std::size_t i = 0; i < kOracleCases.size(); ++i) {
    auto ours = core::parse_url(kOracleCases[i]);
    // A refusal is compared only as "ERR", so the two parsers must agree on what they refuse but
    // not on the reason. An accepted address must match in its whole normalised form.
    std::string got = ours ? "OK " + ours->href() : "ERR";
    EXPECT_EQ(got, expected[i]) << "input: " << kOracleCases[i]
                                << (ours ? "" : " (our error: " + ours.error().message + ")");
  }
}

// libidn2 applies IDNA2008, which refuses some names browsers take; for the
// address checks that is the safe side, and it is pinned here.
TEST(Url, RefusesNamesOutsideIdna2008) {
  for (const char* input : {"https://\xE2\x98\x83.com",
                            "https://-foo.b\xC3\xBC"
                            "cher.de",
                            "https://xn--bcher.de"}) {
    auto url = core::parse_url(input);
    ASSERT_FALSE(url) << input;
    EXPECT_EQ(url.error().message, "invalid international domain name");
  }
}

// Callers can see the message, so each failing part has a fixed text. A change in the order of the
// parser's checks can show up here as a different message.
TEST(Url, ReportsWhichPartFailed) {
  struct Case {
    const char* input;
    const char* error;
  };
  // The limits sit just past what fits: 0x100000000 is one more than a 32-bit address can hold,
  // and 99999 is above the highest port, 65535. In a%2Fb.com the escape stands for a slash, which
  // is refused in a host even when escaped.
  for (auto [input, error] : std::initializer_list<Case>{
           {"example.com", "relative URL without a base"},
           {"https://", "empty host"},
           {"https://u@:1", "empty host"},
           {"https://h.com:99999", "invalid port number"},
           {"https://h.com:1x", "invalid port number"},
           {"https://1.2.3.4.5", "invalid IPv4 address"},
           {"https://0x100000000", "invalid IPv4 address"},
           {"https://[::1", "invalid IPv6 address"},
           {"https://a<b.com", "invalid domain character"},
           {"https://a%2Fb.com", "invalid domain character"},
       }) {
    auto url = core::parse_url(input);
    ASSERT_FALSE(url) << input;
    EXPECT_EQ(url.error().message, error) << input;
  }
}

TEST(Url, ExposesTheParts) {
  auto url = core::parse_url("HTTPS://User:Pw@0x7f.1:8443/a/../b?q=1#frag");
  ASSERT_TRUE(url) << url.error().message;
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->username, "User");
  EXPECT_EQ(url->password, "Pw");
  EXPECT_EQ(url->host_kind, core::HostKind::Ipv4);
  EXPECT_EQ(url->host, "127.0.0.1");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(url->pathname(), "/b");
  EXPECT_EQ(url->query, "q=1");
  EXPECT_EQ(url->fragment, "frag");

  // 443 is the default for https, so a port written out is stored as absent. The path still reads
  // "/" although none was given.
  auto bare = core::parse_url("https://h.com:443");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->host_kind, core::HostKind::Domain);
  EXPECT_FALSE(bare->port);
  EXPECT_FALSE(bare->query);
  EXPECT_FALSE(bare->fragment);
  EXPECT_EQ(bare->pathname(), "/");

  // A bare "?" or "#" gives a part that is present but empty, which differs from the absent parts
  // above.
  auto empty_query = core::parse_url("https://h.com?#");
  ASSERT_TRUE(empty_query);
  EXPECT_EQ(empty_query->query, "");
  EXPECT_EQ(empty_query->fragment, "");

  // Empty means the scheme has a place for a host and nothing stands in it; None means the address
  // has no host part at all.
  EXPECT_EQ(core::parse_url("file:///x")->host_kind, core::HostKind::Empty);
  EXPECT_EQ(core::parse_url("mailto:x")->host_kind, core::HostKind::None);
  EXPECT_EQ(core::parse_url("https://[::1]")->host_kind, core::HostKind::Ipv6);
}

TEST(PercentEncode, UnreservedKeepsAnIdOneSegment) {
  // The percent sign is itself escaped, so "%e" becomes "%25e" and can't be read later as the
  // start of an escape.
  EXPECT_EQ(core::percent_encode("a/b?c#d%e f", core::EncodeSet::Unreserved), "a%2Fb%3Fc%23d%25e%20f");
  EXPECT_EQ(core::percent_encode("AZaz09-._~", core::EncodeSet::Unreserved), "AZaz09-._~");
  // Encoding works on bytes: the two UTF-8 bytes of one letter become two escapes, with upper-case
  // digits.
  EXPECT_EQ(core::percent_encode("+&=:@\xc3\xa9", core::EncodeSet::Unreserved), "%2B%26%3D%3A%40%C3%A9");
  // Unescaped, the parser would resolve ".." and cut off "?z" as a query, leaving /jobs/y.
  // Escaped, the id stays one segment, so the path has two: "jobs" and the id.
  auto url = core::parse_url("https://h.test/jobs/" + core::percent_encode("x/../y?z", core::EncodeSet::Unreserved));
  ASSERT_TRUE(url);
  EXPECT_EQ(url->path.size(), 2U);
  EXPECT_EQ(url->pathname(), "/jobs/x%2F..%2Fy%3Fz");
}

}  // namespace
