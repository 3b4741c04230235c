/*
 * Tests canonical JSON output: fixed spelling of strings and numbers, members sorted by UTF-16
 * code units, and an error for numbers that cannot be written as integers. Hand-written tables pin
 * the forms, the key comparison and the messages. The last test builds a thousand pseudo-random
 * values, writes them one per line to a file, runs a Node script over it and compares its output
 * line by line with canonical_json(). ValueMaker keeps those values within what the writer
 * accepts.
 */
#include "core/json/canonical.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "core/tests/temp_dir.hpp"

namespace core::json {
namespace {

std::string canonical_of_text(std::string_view text) {
  Result<Value> value = parse(text);
  EXPECT_TRUE(value) << text;
  auto written = canonical_json(*value);
  EXPECT_TRUE(written) << text;
  return written.value_or("");
}

TEST(CanonicalJson, WritesTheRfcForms) {
  struct Case {
    const char* input;
    const char* canonical;
  };
  for (const Case& c : {
           Case{R"({"b":1,"a":[true,null,"x"]})", R"({"a":[true,null,"x"],"b":1})"},
           Case{R"({"b":0,"aa":0,"a":0})", R"({"a":0,"aa":0,"b":0})"},
           Case{"{ \"a\" : [ { } , [ ] , { \"b\" : [ [ ] ] } ] }", R"({"a":[{},[],{"b":[[]]}]})"},
           Case{R"("\u0007\u001f/\u007f\u00e9\t\"\\\b\f\n\r")", "\"\\u0007\\u001f/\x7f\xc3\xa9\\t\\\"\\\\\\b\\f\\n\\r\""},
           Case{"[3.0,-0.0,1e-20,-7.0,8999999999999999.0,-8999999999999999.0]",
                "[3,0,0,-7,8999999999999999,-8999999999999999]"},
           Case{"[18446744073709551615,-9223372036854775808,0]",
                "[18446744073709551615,-9223372036854775808,0]"},
           Case{R"({"":{},"e":"\ue000","s":"\ud800\udc00"})", "{\"\":{},\"e\":\"\xee\x80\x80\",\"s\":\"\xf0\x90\x80\x80\"}"},
       }) {
    EXPECT_EQ(canonical_of_text(c.input), c.canonical) << c.input;
  }
}

// RFC 8785 section 3.2.3: member order by UTF-16 code units.
TEST(CanonicalJson, SortsTheRfcExample) {
  const char* input = R"({
    "\u20ac": "Euro Sign",
    "\r": "Carriage Return",
    "\ufb33": "Hebrew Letter Dalet With Dagesh",
    "1": "One",
    "\ud83d\ude00": "Emoji: Grinning Face",
    "\u0080": "Control",
    "\u00f6": "Latin Small Letter O With Diaeresis"
  })";
  // The first code units are 000D, 0031, 0080, 00F6, 20AC, D83D and FB33. The emoji therefore
  // precedes the Hebrew letter, although its code point, U+1F600, is the larger.
  EXPECT_EQ(canonical_of_text(input),
            "{\"\\r\":\"Carriage Return\",\"1\":\"One\",\"\xc2\x80\":\"Control\","
            "\"\xc3\xb6\":\"Latin Small Letter O With Diaeresis\",\"\xe2\x82\xac\":\"Euro Sign\","
            "\"\xf0\x9f\x98\x80\":\"Emoji: Grinning Face\",\"\xef\xac\xb3\":\"Hebrew Letter Dalet With Dagesh\"}");
}

TEST(CanonicalJson, KeyOrderIsUtf16NotBytes) {
  // U+10000 is the pair D800 DC00, so it sorts below E000, while in UTF-8 its first byte F0 is
  // above EE. Comparing bytes would reverse the two.
  EXPECT_TRUE(canonical_key_less("\xf0\x90\x80\x80", "\xee\x80\x80"));  // U+10000 before U+E000
  EXPECT_FALSE(canonical_key_less("\xee\x80\x80", "\xf0\x90\x80\x80"));
  EXPECT_TRUE(canonical_key_less("a", "aa"));
  EXPECT_FALSE(canonical_key_less("a", "a"));
  EXPECT_TRUE(canonical_key_less("\xf0\x90\x80\x80", "\xf0\x90\x80\x81"));  // same high surrogate
  EXPECT_TRUE(canonical_key_less("\xef\xbf\xbf", "\xf0\x90\x80\x80") == false);  // U+FFFF after U+10000
}

TEST(CanonicalJson, RefusesNonIntegersWithoutPartialOutput) {
  struct Case {
    Value value;
    std::string number;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Doubles of magnitude 9e15 are refused even though whole, one step beyond the 8999999999999999
  // accepted above. 1 + 2^-52 is refused too, though its fraction is tiny. The message spells a
  // finite number without an exponent, and for a nested value it names the inner number, here
  // 2.25.
  for (const Case& c : {
           Case{0.5, "0.5"},
           Case{9e15, "9000000000000000"},
           Case{-9e15, "-9000000000000000"},
           Case{1e300, "1" + std::string(300, '0')},
           Case{1.0 + 0x1p-52, "1.0000000000000002"},
           Case{1e-7 + 0.5, "0.5000001"},
           Case{Value(Array{Value(1), Value(Object{{"k", Value(Array{Value(2.25)})}})}), "2.25"},
           Case{nan, "NaN"},
           Case{-inf, "-inf"},
       }) {
    auto written = canonical_json(c.value);
    ASSERT_FALSE(written) << c.number;
    EXPECT_EQ(written.error().message(),
              "JCS: non-integer number " + c.number + " cannot be canonicalized by this implementation");
  }
  EXPECT_EQ(JcsError{5e-324}.message(), "JCS: non-integer number 0." + std::string(323, '0') +
                                            "5 cannot be canonicalized by this implementation");
}

// Values of every kind the payload can hold, with the characters that test
// the escapes and the member order.
class ValueMaker {
 public:
  explicit ValueMaker(std::uint64_t seed) : random_(seed) {}

  Value make(int depth) {
    // Beyond depth 3 the choice shrinks to the five scalar kinds, which ends the recursion: a
    // container at depth 3 can hold scalars but no further containers.
    switch (pick(depth > 3 ? 5 : 7)) {
      case 0:
        return nullptr;
      case 1:
        return pick(2) == 0;
      case 2: {
        // Integers within 2^53, where every canonicaliser agrees.
        const std::int64_t limit = std::int64_t{1} << 53;
        std::uniform_int_distribution<std::int64_t> n(-limit, limit);
        return n(random_);
      }
      case 3:
        return static_cast<double>(std::uniform_int_distribution<int>(-100000, 100000)(random_));
      case 4:
        return text(pick(8));
      case 5: {
        Array a;
        for (int i = pick(5); i > 0; --i) a.push_back(make(depth + 1));
        return a;
      }
      default: {
        Object o;
        for (int i = pick(6); i > 0; --i) {
          std::string key = text(1 + pick(3));
          bool taken = false;
          // A repeated name is skipped, because JSON readers differ on which duplicate they keep.
          // The object may then have fewer members than were drawn.
          for (const Member& m : o) taken = taken || m.key == key;
          if (!taken) o.push_back({key, make(depth + 1)});
        }
        return o;
      }
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string text(int length) {
    // Each piece is a complete UTF-8 sequence, so any joining of them stays valid. U+E000 and
    // U+FFFF beside characters above U+FFFF make code-unit order differ from byte order.
    static const char* const pieces[] = {"a",        "b",  "Z",  "1",        "/",        "\"",       "\\",
                                         "\x01",     "\x1f", "\t", "\n",      "\x7f",     "\xc3\xa9", "\xc2\x80",
                                         "\xe2\x82\xac", "\xee\x80\x80", "\xef\xbf\xbf", "\xf0\x90\x80\x80",
                                         "\xf0\x9f\x98\x80", "\xf4\x8f\xbf\xbf", " "};
    std::string out;
    for (int i = 0; i < length; ++i) out += pieces[pick(std::size(pieces))];
    return out;
  }

  std::mt19937_64 random_;
};

TEST(CanonicalJson, AgreesWithJavaScriptOnGeneratedValues) {
  ValueMaker maker(20260301);
  std::vector<Value> values;
  for (int i = 0; i < 1000; ++i) values.push_back(maker.make(0));

  const testing::TempDir temp;
  const auto& dir = temp.path;
  const auto input = dir / "values.jsonl";
  {
    // The block closes the stream, so that the file is complete before node opens it.
    std::ofstream out(input, std::ios::binary);
    for (const Value& v : values) out << to_text(v) << '\n';
  }
  const auto script = std::filesystem::path(TEST_SOURCE_DIR) / "jcs_oracle.mjs";
  const std::string command = "node '" + script.string() + "' '" + input.string() + "'";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }

  std::vector<std::string> expected;
  for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
    expected.push_back(output.substr(start, end - start));
  // If node fails to start, there are no lines and the counts differ, 0 against 1000. Stopping
  // here also keeps expected[i] within bounds below.
  ASSERT_EQ(expected.size(), values.size()) << "node must be on PATH to run the canonical JSON oracle";
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto ours = canonical_json(values[i]);
    ASSERT_TRUE(ours);
    ASSERT_EQ(*ours, expected[i]) << "value " << i << ": " << to_text(values[i]);
  }
}

}  // namespace
}  // namespace core::json
