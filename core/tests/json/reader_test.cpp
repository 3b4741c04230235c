/*
 * Holds the reader to three measures: exact refusal texts with line and column, values compared
 * with what is expected, and agreement between separate ways of reading the same text. Doubles are
 * compared by their bits with std::from_chars. Quick paths, which need room after a number or
 * string, are reached by adding text after it and comparing with the plain reading. The tree
 * reader behind parse is compared with Reader::skip on damaged copies of one sample. The random
 * generators have fixed seeds, so a failing text comes back on the next run.
 */
#include "core/json/reader.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/writer.hpp"

namespace core::json {
namespace {

// A text that is accepted by mistake comes back as "ok: " and the value written out, so the
// mismatch shows what was read and error() is not called on a success.
std::string failure(std::string_view text) {
  auto result = parse(text);
  return result ? "ok: " + to_text(*result) : result.error().message;
}

struct SyntaxCase {
  std::string text;
  std::string message;
};

class SyntaxErrors : public testing::TestWithParam<SyntaxCase> {};

TEST_P(SyntaxErrors, NameTheFaultAndItsPosition) {
  EXPECT_EQ(failure(GetParam().text), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyntaxErrors,
    testing::Values(
        SyntaxCase{"", "EOF while parsing a value at line 1 column 0"},
        SyntaxCase{"  \n ", "EOF while parsing a value at line 2 column 1"},
        SyntaxCase{"{}x", "trailing characters at line 1 column 3"},
        SyntaxCase{"{} {}", "trailing characters at line 1 column 4"},
        SyntaxCase{"[1,]", "trailing comma at line 1 column 4"},
        SyntaxCase{"{\"a\":1,}", "trailing comma at line 1 column 8"},
        SyntaxCase{"[1", "EOF while parsing a list at line 1 column 2"},
        SyntaxCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        SyntaxCase{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        SyntaxCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        SyntaxCase{"{1:2}", "key must be a string at line 1 column 2"},
        SyntaxCase{"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        SyntaxCase{"\"abc", "EOF while parsing a string at line 1 column 4"},
        SyntaxCase{"[tru]", "expected ident at line 1 column 5"},
        SyntaxCase{"nul", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"+1", "expected value at line 1 column 1"},
        SyntaxCase{"\n\n  ?", "expected value at line 3 column 3"},
        SyntaxCase{"01", "invalid number at line 1 column 2"},
        SyntaxCase{"1.", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"1.e3", "invalid number at line 1 column 3"},
        SyntaxCase{"-x", "invalid number at line 1 column 2"},
        // The same with text after them, where short numbers take a quicker path.
        SyntaxCase{"[01,                    0]", "invalid number at line 1 column 3"},
        SyntaxCase{"[1.,                    0]", "invalid number at line 1 column 4"},
        SyntaxCase{"[1.e3,                  0]", "invalid number at line 1 column 4"},
        SyntaxCase{"[-x,                    0]", "invalid number at line 1 column 3"},
        SyntaxCase{"[-,                     0]", "invalid number at line 1 column 3"},
        SyntaxCase{"1e400", "number out of range at line 1 column 5"},
        SyntaxCase{"-1e400", "number out of range at line 1 column 6"},
        SyntaxCase{"\"a\x01\"",
                   "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        SyntaxCase{"\"\\x\"", "invalid escape at line 1 column 3"},
        SyntaxCase{"\"\\u12g4\"", "invalid escape at line 1 column 7"},
        SyntaxCase{"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        SyntaxCase{"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        SyntaxCase{"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
        SyntaxCase{"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        SyntaxCase{"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        SyntaxCase{"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"}));

// The brackets are balanced, so a refusal of this text can come from its depth but not from an
// early end.
std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ParseDepth, AcceptsNestingUpTo127Levels) {
  EXPECT_TRUE(parse(nested(127)));
  EXPECT_EQ(failure(nested(128)), "recursion limit exceeded at line 1 column 128");
  // The object is the first level and its opening takes five columns. The 127th bracket is then
  // level 128, at column 5 + 127 = 132: objects and arrays share one count.
  EXPECT_EQ(failure("{\"a\":" + nested(200)), "recursion limit exceeded at line 1 column 132");
}

TEST(ParseDepth, DeepInputFailsWithoutExhaustingTheStack) {
  // None of these brackets is closed, yet the answer is the depth and not an early end: reading
  // stops at the 128th.
  EXPECT_EQ(failure(std::string(1'000'000, '[')), "recursion limit exceeded at line 1 column 128");
}

struct NumberCase {
  std::string text;
  Value value;
};

class Numbers : public testing::TestWithParam<NumberCase> {};

// The number is read twice, once as the whole document and once as the first element of an array
// with spaces after it, so that both the ordinary and the quick path must give the expected value.
TEST_P(Numbers, KeepTheirKind) {
  auto value = parse(GetParam().text);
  ASSERT_TRUE(value) << value.error().message;
  EXPECT_EQ(*value, GetParam().value) << GetParam().text;
  // Short numbers with text after them take a quicker path.
  auto within = parse("[" + GetParam().text + ",                    0]");
  ASSERT_TRUE(within) << within.error().message;
  EXPECT_EQ(within->as_array().front(), GetParam().value) << GetParam().text;
}

// The pairs stand on both sides of a limit: 18446744073709551615 still fits an unsigned 64-bit
// integer and one more becomes a double, and likewise at -9223372036854775808 below zero. "-0"
// becomes the double -0.0, since an integer has no negative zero. "0.1e309" shows that the range
// is judged by the finished value, 1e308, and not by the exponent alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbers,
    testing::Values(NumberCase{"0", Value(std::uint64_t{0})},
                    NumberCase{"18446744073709551615", Value(UINT64_MAX)},
                    NumberCase{"18446744073709551616", Value(18446744073709551616.0)},
                    NumberCase{"-9223372036854775808", Value(INT64_MIN)},
                    NumberCase{"-9223372036854775809", Value(-9223372036854775809.0)},
                    NumberCase{"-0", Value(-0.0)}, NumberCase{"-5", Value(-5)}, NumberCase{"2.0", Value(2.0)},
                    NumberCase{"-0.0", Value(-0.0)}, NumberCase{"0.25", Value(0.25)},
                    NumberCase{"-9999999.9999999", Value(-9999999.9999999)},
                    NumberCase{"12345678.5", Value(12345678.5)}, NumberCase{"1.5e2", Value(150.0)},
                    NumberCase{"1E3", Value(1000.0)}, NumberCase{"1e-400", Value(0.0)},
                    NumberCase{"-1e-400", Value(-0.0)}, NumberCase{"0.1e309", Value(1e308)},
                    NumberCase{"123456789012345678901e-3", Value(123456789012345678.901)},
                    NumberCase{"5e-324", Value(5e-324)}));

TEST(ParseNumbers, FloatsRoundLikeTheStandardLibrary) {
  // Short decimals take exact fast paths, up to nineteen digits a second one
  // that gives way at halfway points; every other one goes the long way.
  std::mt19937_64 random(7);
  // The bits are compared because == takes 0.0 and -0.0 for equal. A failed ASSERT leaves this
  // lambda but not the test, so the loops below go on with their next text.
  auto reads_like_from_chars = [](const std::string& text) {
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    auto value = parse(text);
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value->as_f64()), std::bit_cast<std::uint64_t>(expected)) << text;
  };
  for (int i = 0; i < 200'000; ++i) {
    std::string text;
    for (int digits = 1 + static_cast<int>(random() % 21); digits > 0; --digits)
      text += static_cast<char>('0' + random() % 10);
    // JSON allows no leading zeros. The min keeps one digit when there are only zeros, where the
    // search finds nothing: "007" becomes "7" and "000" becomes "0".
    text.erase(0, std::min(text.find_first_not_of('0'), text.size() - 1));
    // The place runs from 1 to the size, so a digit stands before the point; when the point lands
    // at the very end, the next line puts a digit after it.
    text.insert(random() % text.size() + 1, ".");
    if (text.back() == '.') text += "5";
    // Exponents run from -35 to 34, on odd rounds.
    if (i % 2) text += "e" + std::to_string(static_cast<int>(random() % 70) - 35);
    if (i % 3 == 0) text.insert(0, "-");
    reads_like_from_chars(text);
  }
  // Doubles as writers print them: shortest, and with seventeen digits.
  for (int i = 0; i < 100'000; ++i) {
    // The shift clears the top two bits and the constant sets the two after them. The sign is then
    // plus and the exponent field lies between 768 and 1023, which gives values from 2^-255 up to
    // just under 2 and no infinity or NaN. Even rounds give numbers from -5000 to just under 5000
    // with up to five decimals.
    double d = i % 2 ? std::bit_cast<double>(random() >> 2 | 0x3000000000000000ULL)
                     : static_cast<double>(random() % 1'000'000'000) / 1e5 - 5'000;
    // A whole double such as 12.0 prints as "12", which would be read as an integer; the added
    // ".0" keeps it on the floating-point path.
    reads_like_from_chars(fmt::format("{}", d).find_first_of(".e") == std::string::npos
                              ? fmt::format("{}.0", d)
                              : fmt::format("{}", d));
    // One digit before the point and sixteen after it make seventeen, enough to name a double
    // exactly.
    reads_like_from_chars(fmt::format("{:.16e}", d));
  }
  // Exactly halfway between two doubles, and one digit either side.
  for (const char* text :
       {"9007199254740993.0", "900719925474099.3e1", "9007199254740993.00", "9007199254740992.9",
        "9007199254740993.1", "18014398509481987.0", "1.8014398509481987e16"}) {
    // Above 2^53 = 9007199254740992 doubles lie 2 apart, so ...993 is halfway and goes to the even
    // neighbour ...992. With .9 in place of the tie it also goes down to ...992, while ...993.1
    // goes up to ...994.
    reads_like_from_chars(text);
  }
}

TEST(ParseNumbers, ShortDecimalsWithTextAfterThemRoundLikeTheStandardLibrary) {
  // Up to seven digits each side of the point, with room after them: the
  // quick path, read as a value and as a record's double.
  std::mt19937_64 random(11);
  for (int i = 0; i < 100'000; ++i) {
    // The random shift makes short whole parts as common as long ones. 9999999 needs 24 bits, so a
    // shift of 23 leaves 0 or 1.
    std::string text = std::to_string((random() % 10'000'000) >> (random() % 24)) + ".";
    for (int digits = 1 + static_cast<int>(random() % 7); digits > 0; --digits)
      text += static_cast<char>('0' + random() % 10);
    if (i % 2) text.insert(0, "-");
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    // The spaces are white space after the value, which the reader accepts; they leave the number
    // unchanged and give the quick path its room.
    const std::string followed = text + std::string(20, ' ');
    auto value = parse(followed);
    ASSERT_TRUE(value) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(value->as_f64()), std::bit_cast<std::uint64_t>(expected)) << text;
    auto record = from_text<double>(followed);
    ASSERT_TRUE(record) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(*record), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(ParseStrings, DecodeEscapesAndSurrogatePairs) {
  auto value = parse(R"(["a\"\\\/\b\f\n\r\t", "\u00e9\ud83d\ude00", "é"])");
  ASSERT_TRUE(value);
  EXPECT_EQ(*value, Value(Array{"a\"\\/\b\f\n\r\t", "\xC3\xA9\xF0\x9F\x98\x80", "\xC3\xA9"}));
}

TEST(ParseStrings, LongStringsWithEscapesReadWhole) {
  std::string body;
  for (int i = 0; i < 10'000; ++i) body += "abcdefg\\n\xC3\xA9";
  auto value = parse("\"" + body + "\"");
  ASSERT_TRUE(value);
  // One round of the body is eleven bytes of source and ten once read, since the two characters of
  // \n become one byte.
  EXPECT_EQ(value->as_string().size(), 10'000u * 10);
}

TEST(ParseStrings, AccentedTextReadsTheSameWithOrWithoutTextAfterIt) {
  // Text with plenty after it is scanned sixteen bytes at a time, passing
  // over well-formed two-byte characters; near the end of the document it
  // is read byte by byte. Both must agree, on text and on refusals alike.
  const char* const tails[] = {"\xC3\xA9",     "\xC3\xA9" "a",  "\xC3\xA9\xC3\xA8", "\xC2\x80",     "\xDF\xBF",
                               "\xC3",         "\xC3" "a",      "\xA9",             "\xC0\x80",     "\xC1\xBF",
                               "\xE2\x82\xAC", "\xED\xA0\x80",  "\xF0\x9F\x98\x80", "\xC3\xA9\\n", "\xC3\xA9\x01"};
  auto first_text = [](const std::string& document) -> std::string {
    auto value = parse(document);
    if (!value) return value.error().message;
    return "ok: " + std::string(value->as_array().front().as_string());
  };
  for (const char* tail : tails) {
    // Zero to seventeen letters push the tail through every offset of a sixteen-byte step, so at
    // some length a two-byte character is cut by the step's edge.
    for (std::size_t ascii = 0; ascii < 18; ++ascii) {
      std::string body = std::string(ascii, 'a') + tail;
      std::string alone = "[\"" + body + "\"]";
      std::string followed = "[\"" + body + "\",                    \"x\"]";
      // Both documents are the same up to the closing quote of the first text, so even the columns
      // of a refusal have to match.
      EXPECT_EQ(first_text(followed), first_text(alone)) << body;
      // Reading straight into a record is compared as well, with the same plain reading as its
      // measure.
      auto record = from_text<std::vector<std::string>>(followed);
      EXPECT_EQ(record ? "ok: " + record->front() : record.error().message, first_text(alone)) << body;
    }
  }
}

TEST(ParseObjects, KeepDocumentOrderAndRepeatsUntilMadePayload) {
  auto value = parse(R"({"b":1,"a":{"z":[],"y":2},"b":3})");
  ASSERT_TRUE(value);
  EXPECT_EQ(to_text(*value), R"({"b":1,"a":{"z":[],"y":2},"b":3})");
  // With a repeated key, find answers the last one, which is also the one that payload form keeps.
  EXPECT_EQ(value->find("b")->as_u64(), 3u);
  // The conversion consumes the value, so it comes after the other checks. It sorts the nested
  // object too.
  EXPECT_EQ(to_text(std::move(*value).payload()), R"({"a":{"y":2,"z":[]},"b":3})");
  EXPECT_EQ(to_text(*parse_payload(R"({"b":1,"a":2,"b":3})")), R"({"a":2,"b":3})");
}

TEST(ParseObjects, PayloadFormSortsKeysByBytes) {
  auto value = parse_payload(R"({"ab":1,"a":2,"B":3,"é":4,"a-b":5})");
  ASSERT_TRUE(value);
  // "B" (0x42) comes before "a" (0x61), a key comes before longer keys that begin with it, "-"
  // (0x2D) comes before "b", and "é" is last because its first byte is 0xC3.
  EXPECT_EQ(to_text(*value), R"({"B":3,"a":2,"a-b":5,"ab":1,"é":4})");
}

// A tree is read by a loop of its own; passing over a value takes the
// reader's steps one at a time. The two must refuse a text alike.
std::string verdict(std::string_view text) {
  auto result = parse(text);
  return result ? "ok" : result.error().message;
}

// finish is called once skip has succeeded, to refuse text after the value as parse does. If skip
// fails, its own error is kept.
std::string skipped(std::string_view text) {
  Reader reader(text);
  auto done = reader.skip();
  if (done) done = reader.finish();
  return done ? "ok" : done.error().message;
}

TEST(ParseTree, RefusesEveryCutAndFlawLikeTheStepByStepReader) {
  const std::string sample =
      " {\"id\":\"job-0000000000000001\",\"n\":[1,-2.5e3,0.125,true,false,null,{},[]],\"t\":\"Caf\\u00e9 c\xc3\xb4t\xc3\xa9\",\n"
      "  \"o\":{\"a\":[[],[{\"b\":\"x\"}]],\"b\":\"\\\"q\\\"\"} , \"z\" : [ 1 , 2 ] } ";
  ASSERT_EQ(verdict(sample), "ok");
  // The cuts run from the empty text to all but the last byte. A cut that drops just the final
  // space is still valid, and then both must say "ok".
  for (std::size_t cut = 0; cut < sample.size(); ++cut) {
    std::string_view text(sample.data(), cut);
    EXPECT_EQ(verdict(text), skipped(text)) << text;
  }
  for (std::size_t at = 0; at < sample.size(); ++at) {
    // The length 17 counts the NUL that ends the literal, so a zero byte is one of the flaws. A
    // flaw equal to the byte it replaces leaves the sample valid.
    for (char flaw : std::string_view(" x,:]}[{\"\\0-.e\x01\xc3", 17)) {
      std::string text = sample;
      text[at] = flaw;
      EXPECT_EQ(verdict(text), skipped(text)) << text;
    }
  }
}

TEST(ParseTree, ReadsLargeNestedDocumentsWhole) {
  // Far more places than the reader starts with, open at several depths.
  Array records;
  for (int i = 0; i < 300; ++i) {
    Object record;
    for (int k = 0; k < 40; ++k) {
      if (k % 2 == 1) {
        record.push_back({fmt::format("key-{:02}", k), fmt::format("a text longer than an inline one {}", k)});
      } else {
        record.push_back({fmt::format("key-{:02}", k), Array{i, -k, 0.5, Array{Object{{"x", k}}, Array{}}}});
      }
    }
    records.push_back(Value(std::move(record)));
  }
  // The text after the large list checks that the reader is back in the outer array once the inner
  // levels have closed.
  const Value document(Array{Value(std::move(records)), "end"});
  for (Layout layout : {Layout::compact, Layout::pretty}) {
    auto read = parse(to_text(document, layout));
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(*read, document);
  }
}

}  // namespace
}  // namespace core::json
