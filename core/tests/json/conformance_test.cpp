// The families of a JSON conformance corpus as our own small fixtures: texts
// every reader must accept, texts it must refuse (with our exact message and
// position), and the implementation-defined cases decided the way the
// program's replies and files need them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace core::json {
namespace {

using namespace std::literals;

struct Case {
  std::string_view text;
  std::string_view outcome;  // "ok " and the value written back, or the refusal
};

std::string outcome_of(std::string_view text) {
  auto result = parse(text);
  return result ? "ok " + to_text(*result) : result.error().message;
}

// Nesting as deep as allowed, and one level deeper.
const std::string kDeepest = std::string(127, '[') + std::string(127, ']');
const std::string kTooDeep = std::string(128, '[') + std::string(128, ']');
const std::string kDeepestWritten = "ok " + kDeepest;

class Conformance : public testing::TestWithParam<Case> {};

TEST_P(Conformance, ReadsAsDecided) {
  EXPECT_EQ(outcome_of(GetParam().text), GetParam().outcome) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, Conformance,
    testing::Values(
        // structure and white space
        Case{"[]", "ok []"}, Case{"[null, 1, \"1\", {}]", "ok [null,1,\"1\",{}]"},
        Case{" \t\r\n[\t1\r,\n2 ]\n", "ok [1,2]"}, Case{"{}", "ok {}"}, Case{"{\"\":0}", "ok {\"\":0}"},
        Case{"{\"a\":\"b\",\"a\":\"c\"}", "ok {\"a\":\"b\",\"a\":\"c\"}"},
        // any value at the top
        Case{"\"asd\"", "ok \"asd\""}, Case{"null", "ok null"}, Case{"true", "ok true"}, Case{" 2 ", "ok 2"},
        // numbers
        Case{"[0e+1]", "ok [0.0]"}, Case{"[-0]", "ok [-0.0]"}, Case{"[-0.0]", "ok [-0.0]"},
        Case{"[1E22]", "ok [1e+22]"}, Case{"[1E-2]", "ok [0.01]"}, Case{"[1e+2]", "ok [100.0]"},
        Case{"[123.456e78]", "ok [1.23456e+80]"},
        // strings: every escape, \u in both cases, a surrogate pair, raw UTF-8,
        // an escaped NUL, U+2028 and DEL as they stand
        Case{R"(["\"\\\/\b\f\n\r\t"])", R"(ok ["\"\\/\b\f\n\r\t"])"},
        Case{R"(["\u0061\u30af\u30EA"])", "ok [\"a\u30af\u30ea\"]"},
        Case{R"(["\ud83d\ude00"])", "ok [\"\U0001F600\"]"},
        Case{"[\"\u20ac\U0001D11E\"]", "ok [\"\u20ac\U0001D11E\"]"}, Case{R"(["\u0000"])", R"(ok ["\u0000"])"},
        Case{"[\"a\u2028b\x7f\"]", "ok [\"a\u2028b\x7f\"]"}));

INSTANTIATE_TEST_SUITE_P(
    Refused, Conformance,
    testing::Values(
        // arrays
        Case{"[", "EOF while parsing a list at line 1 column 1"},
        Case{"[1,,2]", "expected value at line 1 column 4"}, Case{"[,1]", "expected value at line 1 column 2"},
        Case{"[1:2]", "expected `,` or `]` at line 1 column 3"},
        Case{"[\"a\" \"b\"]", "expected `,` or `]` at line 1 column 6"},
        Case{"[1]]", "trailing characters at line 1 column 4"},
        Case{"[\"a\"", "EOF while parsing a list at line 1 column 4"},
        // numbers
        Case{"[-01]", "invalid number at line 1 column 4"}, Case{"[.1]", "expected value at line 1 column 2"},
        Case{"[1e]", "invalid number at line 1 column 4"}, Case{"[1e+]", "invalid number at line 1 column 5"},
        Case{"[0x1]", "expected `,` or `]` at line 1 column 3"},
        Case{"[NaN]", "expected value at line 1 column 2"},
        Case{"[-Infinity]", "invalid number at line 1 column 3"},
        Case{"[- 1]", "invalid number at line 1 column 3"}, Case{"[2.e3]", "invalid number at line 1 column 4"},
        Case{"[1 000]", "expected `,` or `]` at line 1 column 4"},
        // objects
        Case{"{\"a\"}", "expected `:` at line 1 column 5"}, Case{"{\"a\":}", "expected value at line 1 column 6"},
        Case{"{'a':1}", "key must be a string at line 1 column 2"},
        Case{"{\"a\":1,,}", "key must be a string at line 1 column 8"},
        Case{"{null:1}", "key must be a string at line 1 column 2"},
        Case{"{\"a\":1}}", "trailing characters at line 1 column 8"},
        // strings
        Case{R"(["\a"])", "invalid escape at line 1 column 4"}, Case{"['a']", "expected value at line 1 column 2"},
        Case{"[\"a\tb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
        Case{"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        Case{R"(["\u00"])", "invalid escape at line 1 column 8"}, Case{"[\"\\", "EOF while parsing a string at line 1 column 3"},
        // structure
        Case{"<null>", "expected value at line 1 column 1"}, Case{"[\0]"sv, "expected value at line 1 column 2"},
        Case{"]", "expected value at line 1 column 1"},
        Case{"{\"a\":1}{}", "trailing characters at line 1 column 8"},
        Case{"/* c */[]", "expected value at line 1 column 1"}, Case{"[1]//c", "trailing characters at line 1 column 4"},
        Case{"[True]", "expected value at line 1 column 2"}));

INSTANTIATE_TEST_SUITE_P(
    ImplementationDefined, Conformance,
    testing::Values(
        // beyond the double range refused, below it read as a signed zero,
        // integers past 64 bits read as the nearest double
        Case{"[1e400]", "number out of range at line 1 column 6"}, Case{"[1e-400]", "ok [0.0]"},
        Case{"[-1e-400]", "ok [-0.0]"}, Case{"[123456789012345678901234567890]", "ok [1.2345678901234568e+29]"},
        // lone surrogates
        Case{R"(["\uD800"])", "unexpected end of hex escape at line 1 column 9"},
        Case{R"(["\uDFFF"])", "lone leading surrogate in hex escape at line 1 column 8"},
        Case{R"(["\uDFAA\uD834"])", "lone leading surrogate in hex escape at line 1 column 8"},
        // invalid UTF-8: a stray byte, overlong forms, a cut sequence, past U+10FFFF
        Case{"[\"\xff\"]", "invalid unicode code point at line 1 column 4"},
        Case{"[\"\xc0\xaf\"]", "invalid unicode code point at line 1 column 5"},
        Case{"[\"\xe0\x80\x80\"]", "invalid unicode code point at line 1 column 6"},
        Case{"[\"\xe2\x82\"]", "invalid unicode code point at line 1 column 5"},
        Case{"[\"\xf4\x90\x80\x80\"]", "invalid unicode code point at line 1 column 7"},
        // two-byte characters: the smallest and largest are read, a lead
        // byte without its continuation is not; a UTF-16 surrogate written
        // as UTF-8 is not a character
        Case{"[\"\xc2\x80\xdf\xbf\"]", "ok [\"\xc2\x80\xdf\xbf\"]"},
        Case{"[\"\xc3" "A\"]", "invalid unicode code point at line 1 column 5"},
        Case{"[\"\xed\xa0\x80\"]", "invalid unicode code point at line 1 column 6"},
        // a byte-order mark is not white space
        Case{"\xef\xbb\xbf{}", "expected value at line 1 column 1"},
        // arrays and objects nest at most 127 deep
        Case{kDeepest, kDeepestWritten}, Case{kTooDeep, "recursion limit exceeded at line 1 column 128"}));

}  // namespace
}  // namespace core::json
