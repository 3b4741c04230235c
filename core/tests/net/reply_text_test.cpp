#include "core/net/reply_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/base/utf8.hpp"

namespace core::net {
namespace {

// Every failure text is made here: what the page's bridge refuses (bytes
// that are not UTF-8, NUL) never reaches it, and a cut never splits a character.
TEST(CappedReplyText, ReplacesWhatIsNotReadableTextAndCutsOnACharacter) {
  const std::string euro = "\xe2\x82\xac";
  const std::string replaced = "\xef\xbf\xbd";
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error":{"message":"INVALID_ID_TOKEN"}})", R"({"error":{"message":"INVALID_ID_TOKEN"}})"},
      {"", ""},
      {std::string("no\0body", 7), "no" + replaced + "body"},
      {std::string(3, '\0'), replaced + replaced + replaced},
      {"Caf\xe9 M\xfcller \xa3"
       "5",
       "Caf" + replaced + " M" + replaced + "ller " + replaced + "5"},
      {"caf\xc3\xa9 \xff!", "caf\xc3\xa9 " + replaced + "!"},
      {"cost 5" + euro.substr(0, 2), "cost 5" + replaced},
      {std::string(kReplyTextLimit, 'x'), std::string(kReplyTextLimit, 'x')},
      // A euro sign the limit cuts, and one that would sit across the mark.
      {std::string(kReplyTextLimit - 1, 'x') + euro, std::string(kReplyTextLimit - 3, 'x') + "\u2026"},
      {std::string(kReplyTextLimit - 4, 'x') + euro + euro, std::string(kReplyTextLimit - 4, 'x') + "\u2026"},
      {std::string(kReplyTextLimit - 2, '\0'),
       [&] {
         std::string s;
         for (std::size_t i = 0; i < (kReplyTextLimit - 3) / 3; ++i) s += replaced;
         return s + "\u2026";
       }()},
  };
  for (const auto& [body, text] : cases) {
    EXPECT_EQ(capped_reply_text(body), text) << body.substr(0, 40);
    EXPECT_TRUE(is_valid_utf8(capped_reply_text(body)));
  }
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

// Every place a character of two, three or four bytes can sit around the
// cut: kept whole when it ends before the mark, dropped whole when the mark
// or the limit falls inside it, and never half kept.
TEST(CappedReplyText, ACutNeverSplitsACharacterWhereverItFalls) {
  constexpr std::size_t kKept = kReplyTextLimit - 3;  // room before the mark
  for (const std::string character : {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}) {
    const std::size_t width = character.size();
    for (std::size_t before = kKept - width - 1; before <= kReplyTextLimit; ++before) {
      SCOPED_TRACE(::testing::Message() << width << "-byte character after " << before << " bytes");
      const std::string body = std::string(before, 'x') + character + std::string(20, 'y');
      std::string kept = std::string(std::min(before, kKept), 'x');
      if (before + width <= kKept) kept += character + std::string(kKept - before - width, 'y');
      const std::string text = capped_reply_text(body);
      EXPECT_TRUE(text == kept + "\u2026") << "ends " << ::testing::PrintToString(text.substr(kKept - 8));
    }
    // Ending at the limit with nothing after it, the body is whole.
    const std::string whole = std::string(kReplyTextLimit - width, 'x') + character;
    EXPECT_EQ(capped_reply_text(whole), whole);
  }
}

}  // namespace
}  // namespace core::net
