#include "core/base/utf8.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Utf8, AcceptsOnlyWellFormedText) {
  struct Case {
    std::string text;
    bool valid;
  };
  for (const auto& [text, valid] : std::initializer_list<Case>{
           {"", true},
           {"plain", true},
           {"b\xC3\xBC"
            "cher \xE2\x82\xAC \xF0\x9F\x98\x80",
            true},
           {"\xEF\xBF\xBF", true},
           {"\xF4\x8F\xBF\xBF", true},
           {"\xC3", false},              // cut short
           {"\xC3(", false},             // bad continuation
           {"\x80", false},              // lone continuation
           {"\xC0\xAF", false},          // overlong "/"
           {"\xE0\x80\xAF", false},      // overlong "/"
           {"\xED\xA0\x80", false},      // surrogate
           {"\xF4\x90\x80\x80", false},  // above U+10FFFF
           {"\xFF", false},
           {std::string("a\0b", 3), true},
       }) {
    EXPECT_EQ(core::is_valid_utf8(text), valid) << testing::PrintToString(text);
  }
}

TEST(Utf8, FirstFaultTellsWhereAndHowFarTheSequenceWasValid) {
  using Fault = core::Utf8Fault;
  struct Case {
    std::string text;
    std::optional<Fault> fault;
  };
  for (const auto& [text, fault] : std::initializer_list<Case>{
           {"ok \xF4\x8F\xBF\xBF", std::nullopt},
           {"ab\xFF", Fault{2, 1}},            // no lead byte
           {"a\xC1\xBF", Fault{1, 1}},         // lead of an overlong form
           {"a\xE0\x9F\x80", Fault{1, 1}},     // overlong: second byte out of range
           {"\xED\xBF\x80", Fault{0, 1}},      // surrogate
           {"\xF4\x90\x80\x80", Fault{0, 1}},  // above U+10FFFF
           {"x\xE2\x82(", Fault{1, 2}},        // third byte not a continuation
           {"\xF0\x9F\x98(", Fault{0, 3}},
           {"x\xE2\x82", Fault{1, std::nullopt}},  // the text ends inside it
           {"\xF0", Fault{0, std::nullopt}},
           // Past whole words of ASCII, and with a sequence across a word's end.
           {"eight ch\xFF", Fault{8, 1}},
           {"abcdefghijklmnopq\xE2\x82", Fault{17, std::nullopt}},
           {"1234567\xC3\xA9 and more\xC0", Fault{18, 1}},
       }) {
    EXPECT_EQ(core::first_utf8_fault(text), fault) << testing::PrintToString(text);
  }
}

TEST(Utf8, ReplacesEachMalformedSequenceByOneReplacementCharacter) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const auto& [text, shown] : std::initializer_list<Case>{
           {"plain \xE2\x82\xAC", "plain \xE2\x82\xAC"},
           {"a\xFF" "b", "a" + r + "b"},
           {"a\xE2\x82" "b", "a" + r + "b"},         // a well-begun sequence broken off: one mark
           {"\xE2\x82", r},                          // cut short at the end
           {"\xC0\xAF", r + r},                      // an overlong form: each byte
           {"\xED\xA0\x80", r + r + r},             // a surrogate: each byte
           {"\x80\x80x", r + r + "x"},
       }) {
    EXPECT_EQ(core::replace_invalid_utf8(text), shown) << testing::PrintToString(text);
  }
}

TEST(Utf8, DecodesAndSkipsOneByteOnError) {
  std::string text = "\xE2\x82\xAC\xC3x";
  std::size_t i = 0;
  EXPECT_EQ(core::decode_utf8(text, i), U'\u20AC');
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(core::decode_utf8(text, i), std::nullopt);
  EXPECT_EQ(i, 4u);
  EXPECT_EQ(core::decode_utf8(text, i), U'x');
  std::string wide = "\xC2\xA0\xF0\x9F\x98\x80";
  i = 0;
  EXPECT_EQ(core::decode_utf8(wide, i), U'\u00A0');
  EXPECT_EQ(core::decode_utf8(wide, i), U'\U0001F600');
  EXPECT_EQ(i, wide.size());
}

TEST(Utf8, TrimsWhiteSpacePropertyAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  for (const auto& [text, trimmed] : std::initializer_list<Case>{
           {"  Hall  ", "Hall"},
           {" \t\n", ""},
           {"\u0085\u2000 x y\u202f\u205f", "x y"},  // inner blanks stay
           {"\u3000\u00a0Loft\u2028", "Loft"},
           {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not White_Space
           {"\xFF x \xFF", "\xFF x \xFF"},      // broken bytes are not blanks
           {"\u2028", ""},
       }) {
    EXPECT_EQ(core::trim_white_space(text), trimmed) << testing::PrintToString(text);
  }
  EXPECT_TRUE(core::starts_with_white_space("\u1680x"));
  EXPECT_FALSE(core::starts_with_white_space("x "));
}

TEST(Utf8, LowerCasesByTheFullUnicodeMapping) {
  struct Case {
    std::string text;
    std::string lower;
  };
  for (const auto& [text, lower] : std::initializer_list<Case>{
           {"Nord-X 7", "nord-x 7"},
           {"ÉCOLE Ångström", "école ångström"},
           {"ΟΔΟΣ ΟΔΟΣ.", "οδος οδος."},   // final sigma at each word's end
           {"Σ", "σ"},                      // alone it is no final letter
           {"İSTANBUL", "i\u0307stanbul"},  // one letter becomes two, in every locale
           {"ẞ", "ß"},
           {"\xFF Ab \xC3", "\xFF ab \xC3"},  // broken bytes are kept
           {"", ""},
       }) {
    EXPECT_EQ(core::lower_case(text), lower) << testing::PrintToString(text);
  }
  std::string long_upper;  // "Ⱥ" (U+023A) lowers to a three-byte letter
  for (int n = 0; n < 100; ++n) long_upper += "\xC8\xBA";
  std::string long_lower;
  for (int n = 0; n < 100; ++n) long_lower += "\xE2\xB1\xA5";
  EXPECT_EQ(core::lower_case(long_upper), long_lower) << "the longer result is not cut";
}

}  // namespace
