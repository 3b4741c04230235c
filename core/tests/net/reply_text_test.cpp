#include "core/net/reply_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/base/utf8.hpp"

namespace core::net {
namespace {

TEST(CappedReplyText, ShortBodiesStandAsTheyAreWithBadBytesReplaced) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error":{"message":"INVALID_ID_TOKEN"}})", R"({"error":{"message":"INVALID_ID_TOKEN"}})"},
      {"", ""},
      {"caf\xc3\xa9 \xff!", "caf\xc3\xa9 \xef\xbf\xbd!"},
      {std::string(kReplyTextLimit, 'x'), std::string(kReplyTextLimit, 'x')},
  };
  for (const auto& [body, text] : cases) EXPECT_EQ(capped_reply_text(body), text) << body.substr(0, 40);
}

// Whatever the body, the text is valid UTF-8 of at most the limit, its whole
// characters kept up to the cut.
TEST(CappedReplyText, LongBodiesAreCutAtACharacterWithAMark) {
  struct Case {
    const char* what;
    std::string body;
    std::string kept;  // what the text starts with
  };
  const Case cases[] = {
      {"64 MiB reply", std::string(64u << 20, 'x'), std::string(kReplyTextLimit - 3, 'x')},
      {"one byte over", std::string(kReplyTextLimit + 1, 'y'), std::string(kReplyTextLimit - 3, 'y')},
      {"two-byte characters", [] {
         std::string s;
         for (int i = 0; i < 2000; ++i) s += "\xc3\xa9";
         return s;
       }(), "\xc3\xa9\xc3\xa9"},
      {"bad bytes grow past the limit", std::string(kReplyTextLimit, '\xff'), "\xef\xbf\xbd"},
      {"a four-byte character cut by the limit", std::string(kReplyTextLimit - 2, 'z') + "\xf0\x9f\x98\x80tail",
       std::string(kReplyTextLimit - 3, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = capped_reply_text(c.body);
    EXPECT_LE(text.size(), kReplyTextLimit);
    EXPECT_GE(text.size(), kReplyTextLimit - 6);
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_TRUE(text.starts_with(c.kept));
    EXPECT_TRUE(text.ends_with("\u2026"));
  }
}

}  // namespace
}  // namespace core::net
