// What the listener reads from the browser's request line.
#include "solvaro/auth/oauth/callback_request.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace solvaro::auth {
namespace {

// Feeds raw request text to two functions and checks how much of it each one looks at. The
// parser's optional result is first flattened into one string, so a missing callback ("none")
// stays distinct from one whose fields are empty ("code=[] state=[]"). The two tables part ways on
// paths and codes: parse_callback_request takes a code from /any/path, while is_callback_request
// insists on /oauth/callback but needs no code. A change to either function should keep that
// split.
std::string shown(const std::optional<OAuthCallback>& callback) {
  return callback ? "code=[" + callback->code + "] state=[" + callback->state + "]" : "none";
}

TEST(CallbackRequest, ReadsCodeAndStateFromTheQueryOfAGet) {
  struct Case {
    std::string request;
    std::string read;
  };
  // Percent escapes are decoded once and a literal plus is left alone, so 4%2F0Ab%2Bc reads as
  // 4/0Ab+c while a+b stays a+b. A missing state gives an empty string, but a missing code gives
  // no callback at all.
  for (const auto& [request, read] : std::initializer_list<Case>{
           {"GET /oauth/callback?state=s1&code=4%2F0Ab%2Bc&scope=email HTTP/1.1\r\nHost: x\r\n\r\n",
            "code=[4/0Ab+c] state=[s1]"},
           {"GET /oauth/callback?code=a&code=b HTTP/1.1\r\n", "code=[b] state=[]"},         // the later one wins
           {"GET /oauth/callback?Code=a HTTP/1.1\r\n", "none"},                              // names are exact
           {"GET /oauth/callback?code=%ZZx%4 HTTP/1.1\r\n", "code=[%ZZx%4] state=[]"},       // stray "%" kept
           {"GET /oauth/callback?code=a+b HTTP/1.1\r\n", "code=[a+b] state=[]"},             // "+" stays
           {"GET /oauth/callback?code=a&scope=%FF HTTP/1.1\r\n", "none"},                    // not UTF-8, even ignored
           {"GET /oauth/callback?state=s?code=a HTTP/1.1\r\n", "none"},                      // query ends at "?"
           {"GET /oauth/callback?code= HTTP/1.1\r\n", "code=[] state=[]"},                   // an empty code counts
           {"GET /oauth/callback?code HTTP/1.1\r\n", "code=[] state=[]"},                    // no "=": empty value
           {"GET /oauth/callback?error=access_denied&state=s HTTP/1.1\r\n", "none"},         // declined
           {"GET /oauth/callback?code=%C3%A9&state=%e2%82%ac HTTP/1.1\r\n", "code=[é] state=[€]"},
           {"GET  \t/any/path?code=x   HTTP/1.1", "code=[x] state=[]"},                     // runs of white space
           {"GET\xE2\x80\x83/p?code=x HTTP/1.1", "none"},                                    // "GET " needs the space
           {"GET /p\xE2\x80\x83?code=x HTTP/1.1", "none"},                                   // U+2003 splits the line
           {"POST /oauth/callback?code=x HTTP/1.1\r\n", "none"},
           {"get /oauth/callback?code=x HTTP/1.1\r\n", "none"},
           {"GET /oauth/callback HTTP/1.1\r\n", "none"},
           {"GET ", "none"},
           {"", "none"},
           {"\nGET /oauth/callback?code=x HTTP/1.1", "none"},  // only the first line counts
       }) {
    EXPECT_EQ(shown(parse_callback_request(request)), read) << request;
  }
}

// Only the method and the exact path decide here, so a declined return and one with no query both
// count as callbacks. A trailing slash already makes it another path, and HEAD is refused like
// POST.
TEST(CallbackRequest, OnlyAGetOfTheCallbackPathEndsTheWait) {
  struct Case {
    std::string request;
    bool callback;
  };
  for (const auto& [request, callback] : std::initializer_list<Case>{
           {"GET /oauth/callback?code=x HTTP/1.1\r\n", true},
           {"GET /oauth/callback HTTP/1.1\r\n", true},
           {"GET /oauth/callback?error=access_denied HTTP/1.1", true},
           {"GET /oauth/callback/?code=x HTTP/1.1\r\n", false},
           {"GET /favicon.ico HTTP/1.1\r\n", false},
           {"GET / HTTP/1.1\r\n", false},
           {"POST /oauth/callback?code=x HTTP/1.1\r\n", false},
           {"HEAD /oauth/callback?code=x HTTP/1.1\r\n", false},
           {"", false},
       }) {
    EXPECT_EQ(is_callback_request(request), callback) << request;
  }
}

}  // namespace
}  // namespace solvaro::auth
