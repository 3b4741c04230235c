/*
 * Checks the JSON text that comes out of the writer, from single numbers and strings up to nested
 * containers in compact and pretty layout. The append functions add to a string the caller owns,
 * while a Writer gathers its text across calls: a container is begun, filled and ended, and inside
 * an object a key call comes before each value. Commas and indentation are left to the Writer, so
 * the tests make no calls for them. The parser serves as the inverse in some tests, proving that
 * the text reads back to what was written.
 */
#include "core/json/writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/json/reader.hpp"

namespace core::json {
namespace {

struct FloatCase {
  double value;
  const char* text;
};

class FloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsShortestRoundTripInItsLayout) {
  std::string out;
  append_f64(out, GetParam().value);
  EXPECT_EQ(out, GetParam().text);
}

// Whole numbers keep ".0", so they stay distinct from integers. Plain digits are used from 1e-5 up
// to 1e15, and an exponent takes over at 1e-6 and at 1e16, with a plus sign when positive. The sum
// 0.1 + 0.2 needs all 17 digits to read back exactly. Negative zero keeps its sign, and NaN and
// the infinities become null because JSON has no number for them.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatText,
    testing::Values(FloatCase{1.0, "1.0"}, FloatCase{2.0, "2.0"}, FloatCase{0.5, "0.5"},
                    FloatCase{21.5, "21.5"}, FloatCase{150.0, "150.0"}, FloatCase{12.375, "12.375"},
                    FloatCase{0.00123, "0.00123"}, FloatCase{1e15, "1000000000000000.0"},
                    FloatCase{1e16, "1e+16"}, FloatCase{1.2345e20, "1.2345e+20"}, FloatCase{1e-5, "0.00001"},
                    FloatCase{1e-6, "1e-6"}, FloatCase{1.5e-7, "1.5e-7"}, FloatCase{0.0000015, "1.5e-6"},
                    FloatCase{0.0, "0.0"}, FloatCase{-0.0, "-0.0"}, FloatCase{-2.5, "-2.5"},
                    FloatCase{0.1 + 0.2, "0.30000000000000004"},
                    FloatCase{18446744073709551616.0, "1.8446744073709552e+19"}, FloatCase{5e-324, "5e-324"},
                    FloatCase{1.7976931348623157e308, "1.7976931348623157e+308"},
                    FloatCase{std::numeric_limits<double>::quiet_NaN(), "null"},
                    FloatCase{std::numeric_limits<double>::infinity(), "null"},
                    FloatCase{-std::numeric_limits<double>::infinity(), "null"}));

TEST(StringText, EscapesQuotesBackslashesAndControlsOnly) {
  std::string out;
  // The length of 16 is given because the text contains a zero byte, which would otherwise end it
  // one character early. Slash, 0x7f and the two bytes of é must pass through unchanged.
  append_string(out, std::string("\t\"\\\x01/\x7f\xC3\xA9\b\f\n\r\x1b\x1f\0x", 16));
  EXPECT_EQ(out, "\"\\t\\\"\\\\\\u0001/\x7f\xC3\xA9\\b\\f\\n\\r\\u001b\\u001f\\u0000x\"");
}

TEST(StringText, EscapesLandWhereverTheyStandInALongText) {
  // The scan goes eight bytes at a time; every offset must come out right.
  for (char special : {'"', '\\', '\x01', '\x1f', '\n'}) {
    // Offsets start at 2 so the special character never overwrites half of the two-byte é in
    // front. The text is 24 bytes long, so positions 2 to 23 reach into three groups of eight.
    for (std::size_t at = 2; at < 24; ++at) {
      std::string text = "\xC3\xA9" + std::string(22, 'a');  // non-ASCII bytes are never escaped
      text[at] = special;
      std::string out;
      append_string(out, text);
      auto back = parse(out);
      ASSERT_TRUE(back) << out;
      EXPECT_EQ(back->as_string(), text) << out;
      EXPECT_EQ(out.size(), text.size() + 2 + (special < 0x20 && special != '\n' ? 5 : 1)) << out;
    }
  }
}

// The smallest signed and the largest unsigned 64-bit values have no common 64-bit type, so the
// writer must handle signed and unsigned input separately and without passing through a double,
// which would lose digits.
TEST(Integers, WriteDecimalWithoutExponent) {
  Writer writer;
  writer.begin_array();
  writer.integer(std::numeric_limits<std::int64_t>::min());
  writer.integer(std::numeric_limits<std::uint64_t>::max());
  writer.integer(std::int64_t{0});
  writer.end_array();
  EXPECT_EQ(writer.text(), "[-9223372036854775808,18446744073709551615,0]");
}

// Plain member names take a shortcut past escaping; the others must not.
TEST(Keys, AreEscapedOnlyWhereTheyNeedIt) {
  struct Case {
    std::string_view key;
    Layout layout;
    std::string_view text;
  };
  // The key with a tab and a trailing zero byte carries its length, 9, or the view would stop
  // before the zero. The last case shows that non-ASCII bytes need no escape.
  const Case cases[] = {
      {"plain", Layout::compact, R"({"plain":1})"},
      {"plain", Layout::pretty, "{\n  \"plain\": 1\n}"},
      {"a\"b\\c", Layout::compact, R"({"a\"b\\c":1})"},
      {std::string_view("tab\there\0", 9), Layout::pretty, "{\n  \"tab\\there\\u0000\": 1\n}"},
      {"caf\xC3\xA9", Layout::compact, "{\"caf\xC3\xA9\":1}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Writer writer(c.layout);
    writer.begin_object();
    writer.key(c.key);
    writer.integer(std::int64_t{1});
    writer.end_object();
    EXPECT_EQ(writer.text(), c.text);
  }
}

// An empty array or object closes on the line where it opened, so the writer has to know at the
// end call whether anything was written inside. A value that follows a key stays on the key's
// line, while array elements each start their own line.
TEST(Pretty, IndentsTwoSpacesWithEmptyContainersClosedInPlace) {
  Writer writer(Layout::pretty);
  writer.begin_object();
  writer.key("phase");
  writer.string("pre_install");
  writer.key("tags");
  writer.begin_array();
  writer.string("solar");
  writer.string("heat_pump");
  writer.end_array();
  writer.key("photos");
  writer.begin_array();
  writer.end_array();
  writer.key("records");
  writer.begin_array();
  writer.begin_object();
  writer.key("a");
  writer.null();
  writer.end_object();
  writer.begin_object();
  writer.end_object();
  writer.end_array();
  writer.end_object();
  EXPECT_EQ(writer.text(),
            "{\n"
            "  \"phase\": \"pre_install\",\n"
            "  \"tags\": [\n"
            "    \"solar\",\n"
            "    \"heat_pump\"\n"
            "  ],\n"
            "  \"photos\": [],\n"
            "  \"records\": [\n"
            "    {\n"
            "      \"a\": null\n"
            "    },\n"
            "    {}\n"
            "  ]\n"
            "}");
}

TEST(Values, CompactTextReadsBackToTheSameValue) {
  // The text is already in the writer's own form, with no spaces and with 1e+16 and -0.0 spelled
  // as it spells them. Otherwise the exact comparison would fail even for equal values. The pretty
  // text differs in whitespace, so it is compared after parsing.
  const char* text = R"({"a":[1,-2,2.5,-0.0,1e+16,"x\n",true,false,null,{}],"b":{"c":[]}})";
  auto value = parse(text);
  ASSERT_TRUE(value);
  EXPECT_EQ(to_text(*value), text);
  EXPECT_EQ(*parse(to_text(*value, Layout::pretty)), *value);
}

}  // namespace
}  // namespace core::json
