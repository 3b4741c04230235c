/*
 * Checks the record engine mostly through tables of input and expected answer. A case names its
 * record, kReaders turns the name into a read-and-write-back function, and expect_outcome runs
 * that on text, on a parsed value or on both. The answer is either the record written out again,
 * which also pins field order and defaults, or the exact refusal. The tests after the tables cover
 * name lookup, pretty writing, nested defaults, number paths, enumeration words and the phrases
 * that refusals are built from.
 */
#include "core/json/record.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/json/reader.hpp"
#include "record_fixtures.hpp"
#include "record_outcome.hpp"

namespace core::json {
namespace {

using namespace fixtures;
using test_support::Case;
using test_support::kBoth;
using test_support::kText;
using test_support::kValue;
using test_support::outcome_of;

// outcome_of is a template and the cases are plain data, so this map ties a name to the instance
// for its type. A new record needs an entry here before a case can name it: at() throws for an
// unknown name and the test fails.
const std::map<std::string, test_support::OutcomeOf> kReaders = {
    {"QualityAssessment", outcome_of<QualityAssessment>},
    {"FirebaseConfig", outcome_of<FirebaseConfig>},
    {"CloudflareConfig", outcome_of<CloudflareConfig>},
    {"ConfigWire", outcome_of<ConfigWire>},
    {"WindowsConfig", outcome_of<WindowsConfig>},
    {"Widths", outcome_of<Widths>},
    {"Count", outcome_of<Count>},
    {"Nested", outcome_of<Nested>},
    {"Role", outcome_of<Role>},
    {"Hand", outcome_of<Hand>},
};

class Records : public testing::TestWithParam<Case> {};

TEST_P(Records, ReadExactlyAsTheRulesSay) {
  const Case& c = GetParam();
  test_support::expect_outcome(kReaders.at(c.record), c.source, c.input, c.expected);
}

// The two sources differ in order and in repeats. Text is read as it comes, so
// {"reason":5,"is_acceptable":1} fails on reason, while the payload value has sorted keys and
// fails on is_acceptable. Text refuses a repeated field at the end of its second key; in a value
// the last one has already won. An element too many is "trailing characters" in text and a wrong
// length in a value. Unknown keys are passed over, but their content must still be valid JSON.
INSTANTIATE_TEST_SUITE_P(
    ObjectAndArrayForms, Records,
    testing::Values(
        Case{"QualityAssessment", kValue,
             R"({"reason":"ok","issues":[],"is_acceptable":false,"note":{"x":[1,null]}})",
             R"(ok {"is_acceptable":false,"issues":[],"reason":"ok"})"},
        Case{"QualityAssessment", kValue, "{}", "missing field `is_acceptable`"},
        Case{"QualityAssessment", kValue, R"({"is_acceptable":true,"reason":"ok"})",
             "missing field `issues`"},
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"issues":[]})",
             "missing field `reason` at line 1 column 34"},
        Case{"QualityAssessment", kValue, R"({"reason":5,"is_acceptable":1})",
             "invalid type: integer `1`, expected a boolean"},
        Case{"QualityAssessment", kText, R"({"reason":5,"is_acceptable":1})",
             "invalid type: integer `5`, expected a string at line 1 column 11"},
        Case{"QualityAssessment", kBoth, R"([true,["a"],"ok"])",
             R"(ok {"is_acceptable":true,"issues":["a"],"reason":"ok"})"},
        Case{"QualityAssessment", kValue, "[true]",
             "invalid length 1, expected struct QualityAssessment with 3 elements"},
        Case{"QualityAssessment", kText, "[true]",
             "invalid length 1, expected struct QualityAssessment with 3 elements at line 1 column 6"},
        Case{"QualityAssessment", kValue, "[]",
             "invalid length 0, expected struct QualityAssessment with 3 elements"},
        Case{"QualityAssessment", kValue, R"([true,[],"ok",4])",
             "invalid length 4, expected fewer elements in array"},
        Case{"QualityAssessment", kText, R"([true,[],"ok",4])", "trailing characters at line 1 column 15"},
        Case{"QualityAssessment", kText, R"([true,[],"ok",])", "trailing comma at line 1 column 15"},
        Case{"QualityAssessment", kValue, "5",
             "invalid type: integer `5`, expected struct QualityAssessment"},
        Case{"QualityAssessment", kValue, "null", "invalid type: null, expected struct QualityAssessment"},
        Case{"QualityAssessment", kText, R"("x")",
             "invalid type: string \"x\", expected struct QualityAssessment at line 1 column 3"},
        Case{"QualityAssessment", kText, "", "EOF while parsing a value at line 1 column 0"},
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"issues":[],"reason":""} x)",
             "trailing characters at line 1 column 48"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"issues":["a",2],"reason":""})",
             "invalid type: integer `2`, expected a string"},
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"is_acceptable":false})",
             "duplicate field `is_acceptable` at line 1 column 37"},
        Case{"QualityAssessment", kValue,
             R"({"is_acceptable":true,"is_acceptable":false,"issues":[],"reason":""})",
             R"(ok {"is_acceptable":false,"issues":[],"reason":""})"},
        Case{"QualityAssessment", kBoth, R"({"Is_acceptable":true,"issues":[],"reason":""})",
             "missing field `is_acceptable`"},
        // Keys one byte short of or past the expected field's name, or naming
        // it through an escape, are read as keys like any other.
        Case{"QualityAssessment", kBoth,
             R"({"is_acceptable":true,"issue":1,"issuesX":2,"issues":[],"reason":""})",
             R"(ok {"is_acceptable":true,"issues":[],"reason":""})"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"\u0069ssues":["a"],"reason":""})",
             R"(ok {"is_acceptable":true,"issues":["a"],"reason":""})"},
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"issues":[],"\u0069ssues":[]})",
             "duplicate field `issues` at line 1 column 47"},
        Case{"QualityAssessment", kText, R"({"issues":[],"is_acceptable":true,"issues":[]})",
             "duplicate field `issues` at line 1 column 42"},
        // Every field in order, then one again; and the fields spaced out.
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"issues":[],"reason":"","reason":""})",
             "duplicate field `reason` at line 1 column 54"},
        Case{"QualityAssessment", kText, "{ \"is_acceptable\" : true,\n \"issues\":[ ] , \"reason\" :\"\" }",
             R"(ok {"is_acceptable":true,"issues":[],"reason":""})"},
        Case{"QualityAssessment", kText,
             R"({"x":[[{"a":[{}]}]],"x":1,"is_acceptable":true,"issues":[],"reason":""})",
             R"(ok {"is_acceptable":true,"issues":[],"reason":""})"},
        Case{"QualityAssessment", kText, R"({"x":[1,,2],"is_acceptable":true})",
             "expected value at line 1 column 9"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"issues":null,"reason":""})",
             "invalid type: null, expected a sequence"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":"true","issues":[],"reason":""})",
             "invalid type: string \"true\", expected a boolean"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"issues":[],"reason":[]})",
             "invalid type: sequence, expected a string"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"issues":[],"reason":{}})",
             "invalid type: map, expected a string"},
        Case{"FirebaseConfig", kValue, R"(["k","p",null,null])",
             "invalid length 4, expected struct FirebaseConfig with 5 elements"},
        Case{
            "FirebaseConfig", kBoth, R"({"project_id":"p","api_key":"k","auth_domain":null})",
            R"(ok {"api_key":"k","project_id":"p","auth_domain":null,"storage_bucket":null,"evidence_api_base":null})"},
        Case{"CloudflareConfig", kBoth, R"(["https://a","site"])",
             R"(ok {"api_base_url":"https://a","source_site":"site","intake_hmac_secret":null})"},
        Case{"CloudflareConfig", kValue, R"(["https://a"])",
             "invalid length 1, expected struct CloudflareConfig with 3 elements"}));

// A name and its alias are one field, so giving both is a duplicate even in a value, where payload
// form merges equal keys but not two spellings; the refusal uses the main name. A default stands
// in for a missing field and not for null: "channel":null is refused as a wrong type. Where an
// array is too short, the length reported is the position of the first field that has no default,
// which is 4 for an array that stops before windows.
INSTANTIATE_TEST_SUITE_P(
    DefaultsAndAliases, Records,
    testing::Values(
        Case{
            "ConfigWire", kBoth, R"({"pubkey":"K"})",
            R"(ok {"dangerousInsecureTransportProtocol":false,"endpoints":[],"pubkey":"K","allowDowngrades":false,)"
            R"("windows":null,"channel":"stable","maxArtifactSize":1073741824})"},
        Case{"ConfigWire", kBoth, R"({"windows":null})", "missing field `pubkey`"},
        Case{"ConfigWire", kValue, R"({"pubkey":"K","allowDowngrades":true,"allow-downgrades":false})",
             "duplicate field `allowDowngrades`"},
        Case{"ConfigWire", kText, R"({"allow-downgrades":true,"pubkey":"K","allowDowngrades":false})",
             "duplicate field `allowDowngrades` at line 1 column 55"},
        Case{
            "ConfigWire", kBoth, R"({"pubkey":"K","release-channel":"beta","max-artifact-size":5})",
            R"(ok {"dangerousInsecureTransportProtocol":false,"endpoints":[],"pubkey":"K","allowDowngrades":false,)"
            R"("windows":null,"channel":"beta","maxArtifactSize":5})"},
        Case{"ConfigWire", kBoth, R"([])", "invalid length 2, expected struct ConfigWire with 7 elements"},
        Case{"ConfigWire", kBoth, R"([true,["e"],"K",false])",
             "invalid length 4, expected struct ConfigWire with 7 elements"},
        Case{
            "ConfigWire", kBoth, R"([true,["e"],"K",false,null])",
            R"(ok {"dangerousInsecureTransportProtocol":true,"endpoints":["e"],"pubkey":"K","allowDowngrades":false,)"
            R"("windows":null,"channel":"stable","maxArtifactSize":1073741824})"},
        Case{"ConfigWire", kBoth, R"({"pubkey":"K","channel":null})",
             "invalid type: null, expected a string"},
        Case{"ConfigWire", kBoth, R"({"pubkey":"K","maxArtifactSize":-1})",
             "invalid value: integer `-1`, expected u64"},
        Case{"WindowsConfig", kBoth, R"({"installer-args":["/S"],"install-mode":"quiet"})",
             R"(ok {"installerArgs":["/S"],"installMode":"quiet"})"},
        Case{"WindowsConfig", kBoth, R"({"installMode":"Quiet"})",
             "unknown variant `Quiet`, expected one of `basicUi`, `quiet`, `passive`"},
        Case{"Nested", kBoth,
             R"({"items":[{"is_acceptable":true,"issues":[],"reason":"ok"},{"is_acceptable":true}]})",
             "missing field `issues`"},
        Case{"Nested", kBoth, R"({"items":[],"role":"owner"})", R"(ok {"items":[],"role":"admin"})"},
        Case{"Nested", kBoth, R"({"items":[],"note":"n"})", R"(ok {"items":[],"role":null,"note":"n"})"},
        Case{"Nested", kBoth, R"({"items":[],"role":"Admin"})",
             "unknown variant `Admin`, expected one of `admin`, `owner`, `staff`, `contractor`, "
             "`subcontractor`"}));

// An integer outside the field's range is an "invalid value", a number of floating kind an
// "invalid type". So 256 for u8 is the first and 640.0 for u32 the second, although 640 would fit.
// 18446744073709551616 is past 64 bits, has already become a double, and is refused by type. In
// the other direction an integer is welcome: 3 for lat is written back as 3.0. The rows with the
// largest and smallest values show that the limits themselves are accepted.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Records,
    testing::Values(
        Case{
            "Widths", kBoth,
            R"({"percent":255,"width":4294967295,"storey":-2147483648,"size":-9223372036854775808})",
            R"(ok {"percent":255,"width":4294967295,"storey":-2147483648,"size":-9223372036854775808,"count":null,)"
            R"("lat":null,"hand":null,"config":null,"headers":null,"hands":null})"},
        Case{"Widths", kBoth, R"({"percent":256})", "invalid value: integer `256`, expected u8"},
        Case{"Widths", kBoth, R"({"percent":-1})", "invalid value: integer `-1`, expected u8"},
        Case{"Widths", kBoth, R"({"percent":2.5})", "invalid type: floating point `2.5`, expected u8"},
        Case{"Widths", kBoth, R"({"width":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        Case{"Widths", kBoth, R"({"width":640.0})", "invalid type: floating point `640.0`, expected u32"},
        Case{"Widths", kBoth, R"({"storey":2147483648})",
             "invalid value: integer `2147483648`, expected i32"},
        Case{"Widths", kBoth, R"({"storey":-2147483649})",
             "invalid value: integer `-2147483649`, expected i32"},
        Case{"Widths", kBoth, R"({"storey":7.0})", "invalid type: floating point `7.0`, expected i32"},
        Case{"Widths", kBoth, R"({"storey":1e16})", "invalid type: floating point `1e+16`, expected i32"},
        // Text written "-0" has no fraction and no exponent: a whole number. A
        // parsed value holds it as the float -0.0, which whole numbers refuse.
        Case{"Widths", kText, R"({"storey":-0,"percent":-0})",
             R"(ok {"percent":0,"width":null,"storey":0,"size":null,)"
             R"("count":null,"lat":null,"hand":null,"config":null,"headers":null,"hands":null})"},
        Case{"Widths", kValue, R"({"storey":-0})", "invalid type: floating point `-0.0`, expected i32"},
        Case{"Widths", kBoth, R"({"storey":-0.0})", "invalid type: floating point `-0.0`, expected i32"},
        Case{"Widths", kBoth, R"({"storey":-0e0})", "invalid type: floating point `-0.0`, expected i32"},
        Case{"Widths", kBoth, R"({"size":9223372036854775808})",
             "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"Widths", kBoth, R"({"count":18446744073709551616})",
             "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        Case{"Widths", kBoth, R"({"count":true})", "invalid type: boolean `true`, expected u64"},
        Case{"Widths", kBoth, R"({"lat":3})",
             R"(ok {"percent":null,"width":null,"storey":null,"size":null,)"
             R"("count":null,"lat":3.0,"hand":null,"config":null,"headers":null,"hands":null})"},
        Case{"Widths", kBoth, R"({"lat":"51"})", "invalid type: string \"51\", expected f64"},
        Case{"Widths", kText, R"({"lat":nul})", "expected ident at line 1 column 11"},
        Case{"Widths", kText, R"({"lat":nu)", "EOF while parsing a value at line 1 column 9"},
        Case{
            "Widths", kBoth, R"({"config":{"b":[1,{"c":null}],"a":"x"}})",
            R"(ok {"percent":null,"width":null,"storey":null,"size":null,"count":null,"lat":null,"hand":null,)"
            R"("config":{"a":"x","b":[1,{"c":null}]},"headers":null,"hands":null})"},
        Case{
            "Widths", kBoth, R"({"headers":[["a","1"]],"hands":{"x":"left"}})",
            R"(ok {"percent":null,"width":null,"storey":null,"size":null,"count":null,"lat":null,"hand":null,)"
            R"("config":null,"headers":[["a","1"]],"hands":{"x":"left"}})"},
        Case{"Widths", kBoth, R"({"headers":"a"})", "invalid type: string \"a\", expected a sequence"},
        Case{"Widths", kBoth, R"({"headers":[{}]})", "invalid type: map, expected a tuple of size 2"},
        Case{"Widths", kBoth, R"({"headers":[["a"]]})", "invalid length 1, expected a tuple of size 2"},
        Case{"Widths", kValue, R"({"headers":[["a","b","c"]]})",
             "invalid length 3, expected fewer elements in array"},
        Case{"Widths", kBoth, R"({"headers":[["a",1]]})", "invalid type: integer `1`, expected a string"},
        Case{"Widths", kBoth, R"({"hands":[]})", "invalid type: sequence, expected a map"},
        Case{"Count", kBoth, R"({"total":-1})", "invalid value: integer `-1`, expected usize"}));

// Enumerations: a word, or an object whose one member is the word with null.
INSTANTIATE_TEST_SUITE_P(
    Words, Records,
    testing::Values(
        Case{"Role", kBoth, R"("contractor")", R"(ok "subcontractor")"},
        Case{"Role", kBoth, R"({"staff":null})", R"(ok "staff")"},
        Case{"Role", kBoth, R"({"staff":1})", "invalid type: integer `1`, expected unit"},
        Case{"Role", kValue, R"({"staff":{}})", "invalid type: map, expected unit"},
        Case{"Role", kValue, R"({})", "invalid value: map, expected map with a single key"},
        Case{"Role", kValue, R"({"staff":null,"admin":null})",
             "invalid value: map, expected map with a single key"},
        Case{"Role", kValue, "null", "invalid type: null, expected string or map"},
        Case{"Role", kValue, "[]", "invalid type: sequence, expected string or map"},
        Case{"Hand", kBoth, R"("up")", "unknown variant `up`, expected `left` or `right`"},
        Case{"Hand", kText, R"("up")", "unknown variant `up`, expected `left` or `right` at line 1 column 4"},
        Case{"Hand", kText, R"({"left":null,"right":null})", "expected value at line 1 column 13"},
        Case{"Hand", kText, R"({})", "expected value at line 1 column 2"},
        Case{"Hand", kText, R"({1:null})", "key must be a string at line 1 column 2"},
        Case{"Hand", kText, R"({"left" null})", "expected `:` at line 1 column 9"},
        Case{"Hand", kText, R"({"left":)", "EOF while parsing a value at line 1 column 8"},
        Case{"Hand", kText, R"({"left":null)", "EOF while parsing an object at line 1 column 12"},
        Case{"Hand", kText, R"({"left":{}})", "invalid type: map, expected unit at line 1 column 8"},
        Case{"Hand", kText, "5", "expected value at line 1 column 1"},
        Case{"Hand", kText, "null", "expected value at line 1 column 1"},
        Case{"Hand", kText, R"({"lef":null})",
             "unknown variant `lef`, expected `left` or `right` at line 1 column 6"}));

TEST(FieldNames, LookUpEitherNameOrAnswerTheFieldCount) {
  EXPECT_EQ(field_index<ConfigWire>("pubkey"), 2u);
  // The alias leads to the same index as the main name, allowDowngrades being the fourth field.
  EXPECT_EQ(field_index<ConfigWire>("allow-downgrades"), 3u);
  // Names are matched with their case. A miss answers 7, the number of fields, so a caller must
  // compare the result with the count before using it as an index.
  EXPECT_EQ(field_index<ConfigWire>("Pubkey"), 7u);
  EXPECT_EQ(struct_expectation<FirebaseConfig>(), "struct FirebaseConfig");
  EXPECT_EQ(struct_length_expectation<FirebaseConfig>(), "struct FirebaseConfig with 5 elements");
  // The lookup also works in a constant expression; this line fails the build, not the run, if
  // that changes.
  static_assert(field_index<CloudflareConfig>("source_site") == 1);
}

TEST(Writing, PrettyRecordsNestInDeclarationOrder) {
  // The empty note is marked omit_if_none, so "role" becomes the last member and no comma may
  // follow it.
  Nested nested{{QualityAssessment{true, {"blur"}, "ok"}}, Role::subcontractor, std::nullopt};
  EXPECT_EQ(to_text(nested, Layout::pretty),
            "{\n"
            "  \"items\": [\n"
            "    {\n"
            "      \"is_acceptable\": true,\n"
            "      \"issues\": [\n"
            "        \"blur\"\n"
            "      ],\n"
            "      \"reason\": \"ok\"\n"
            "    }\n"
            "  ],\n"
            "  \"role\": \"subcontractor\"\n"
            "}");
}

TEST(Writing, TextReadsBackAsTheSameRecord) {
  ConfigWire wire;
  // A line break and a quote have to be escaped on writing and restored on reading, or the texts
  // compared below would differ.
  wire.pubkey = "K\n\"";
  wire.windows = WindowsConfig{std::vector<std::string>{"/S"}, InstallMode::passive};
  // The largest unsigned 64-bit value: a detour through a double would round it to 2^64.
  wire.max_artifact_size = 18446744073709551615u;
  auto again = from_text<ConfigWire>(to_text(wire, Layout::pretty));
  ASSERT_TRUE(again) << again.error().message;
  // ConfigWire has no comparison of its own, so the two records are compared by their compact
  // text. The record was read from pretty text, which shows that the layout does not matter.
  EXPECT_EQ(to_text(*again), to_text(wire));
}

// A nested record whose enclosing initializer differs from its own
// defaults, and a list that starts out holding an element.
struct Inner {
  // These defaults differ from the values that Outer gives the same fields, so the result tells
  // which of the two was used.
  int a = 1;
  std::vector<int> list = {7};
};
constexpr auto json_record(const Inner*) {
  // Both fields are defaulted, so an empty object and an array that stops early are valid forms of
  // Inner.
  return record<Inner>("Inner", field("a", &Inner::a).defaulted(), field("list", &Inner::list).defaulted());
}
struct Outer {
  // Values that must not survive a read: a 5, 8 or 9 in the output would mean that the read was
  // laid over the old contents.
  Inner inner{.a = 5, .list = {8, 9}};
};
constexpr auto json_record(const Outer*) {
  // inner is not defaulted, so it has to be present and its initializer above does not reach a
  // record that was read.
  return record<Outer>("Outer", field("inner", &Outer::inner));
}

// A nested record that is read starts from the defaults of its own type, not from what the
// enclosing record held. {"inner":{}} gives a = 1 and list [7], not 5 and [8,9]. A list that is
// read replaces the default instead of adding to it: [3,4] does not become [7,3,4], and [] stays
// empty. In [[2]] the inner array ends after a, so list keeps its [7].
TEST(Reading, FieldsReadTakeTheReadValueWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"inner":{}})", R"({"inner":{"a":1,"list":[7]}})"},
      {R"({"inner":{"list":[3,4]}})", R"({"inner":{"a":1,"list":[3,4]}})"},
      {R"({"inner":[2,[]]})", R"({"inner":{"a":2,"list":[]}})"},
      {R"([[2]])", R"({"inner":{"a":2,"list":[7]}})"},
  };
  for (const auto& [input, expected] : cases) {
    auto from_the_text = from_text<Outer>(input);
    ASSERT_TRUE(from_the_text) << input << ": " << from_the_text.error().message;
    EXPECT_EQ(to_text(*from_the_text), expected) << input;
    // The parsed value is a temporary given up to from_value, so this goes through the reading
    // that may move its contents. The expected text is the same as for direct reading.
    auto from_the_value = from_value<Outer>(*parse(input));
    ASSERT_TRUE(from_the_value) << input;
    EXPECT_EQ(to_text(*from_the_value), expected) << input;
  }
}

// A number with a few bytes after it is read in full; one with plenty after
// it takes the short path where its shape allows. Both must agree, down to
// the bits of a double and the words of a refusal.
template <class T>
std::string number_outcome(const std::string& text) {
  // The number is read as an element of a list, so the same function serves for a list with one
  // element and for one with more after it; front() is the number under test in both.
  auto read = from_text<std::vector<T>>(text);
  if (!read) return read.error().message;
  // Hexadecimal form shows a double exactly and keeps the sign of zero, so two results that differ
  // in their last bit give different texts.
  if constexpr (std::is_same_v<T, double>) return fmt::format("{:a}", read->front());
  return fmt::format("{}", read->front());
}

TEST(Reading, NumbersReadTheSameWithOrWithoutTextAfterThem) {
  // The integers stand at the limits of the 8-bit and 16-bit types and one past them, so the same
  // text is a value for one type and a refusal for another. 9999999 and 12345678 lie on both sides
  // of seven digits, as does the fraction of 0.12345678. "1.", "01" and "-x" are malformed and
  // must be refused in the same words.
  const char* const numbers[] = {"0",       "-0",     "7",       "-7",       "127",     "128",    "-128",
                                 "-129",    "255",    "256",     "-1",       "32767",   "32768",  "-32768",
                                 "-32769",  "65535",  "65536",   "9999999",  "-9999999", "12345678", "0.5",
                                 "-0.0",    "2.50",   "271.5",   "-1.23456", "1234567.1234567", "1.5e2",
                                 "1.",      "01",     "-x",      "0.12345678"};
  // The first argument is there for its type alone; its value is not used.
  auto agree = [](auto type, const std::string& number) {
    using T = decltype(type);
    // The bracket comes straight after the number here and a comma in the next line. The number
    // starts at column 2 in both, so a refusal must carry the same position too.
    std::string alone = number_outcome<T>("[" + number + "]");
    std::string followed = number_outcome<T>("[" + number + ",                    0]");
    // The comparison holds for refusals as well: 256 as an 8-bit integer has to fail with one and
    // the same message on both paths.
    EXPECT_EQ(followed, alone) << number << " as " << typeid(T).name();
  };
  for (std::string number : numbers) {
    agree(std::uint8_t{}, number);
    agree(std::int8_t{}, number);
    agree(std::uint16_t{}, number);
    agree(std::int16_t{}, number);
    agree(std::uint32_t{}, number);
    agree(std::int64_t{}, number);
    agree(double{}, number);
  }
}

struct WordCase {
  Value value;
  // Says what may stand beside the word in the object form: null alone, or an empty object as
  // well.
  WordContent content;
  std::string expected;
};

class WordRules : public testing::TestWithParam<WordCase> {};

// The order of the checks decides which fault is named. {"loud":5} has an unknown word and a wrong
// content, and the word is the one reported. A number or boolean fails before either, because it
// is neither a string nor a map.
TEST_P(WordRules, CheckFormThenWordThenContent) {
  auto read = read_word<InstallMode>(GetParam().value, GetParam().content);
  // word_of gives the word that would be written, so a successful read is compared as text just
  // like a refusal.
  EXPECT_EQ(read ? std::string(word_of(*read)) : read.error().message, GetParam().expected);
}

// {"quiet":{}} passes here because null_or_empty_map is asked for, whereas the record fields above
// refuse an empty object as content. An empty array is refused even so. Words are not trimmed: "
// quiet" with its space is unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordRules,
    testing::Values(WordCase{Value("quiet"), WordContent::null_or_empty_map, "quiet"},
                    WordCase{Value(Object{{"quiet", Value(Object{})}}), WordContent::null_or_empty_map,
                             "quiet"},
                    WordCase{Value(Object{{"quiet", Value(Array{})}}), WordContent::null_or_empty_map,
                             "invalid type: sequence, expected unit"},
                    WordCase{Value(Object{{"loud", 5}}), WordContent::null_or_empty_map,
                             "unknown variant `loud`, expected one of `basicUi`, `quiet`, `passive`"},
                    WordCase{Value(Object{{" quiet", nullptr}}), WordContent::null_or_empty_map,
                             "unknown variant ` quiet`, expected one of `basicUi`, `quiet`, `passive`"},
                    WordCase{Value(2), WordContent::null_or_empty_map,
                             "invalid type: integer `2`, expected string or map"},
                    WordCase{Value(true), WordContent::null_only,
                             "invalid type: boolean `true`, expected string or map"}));

// An index counts from 0 in the order of the word table, so 1 is quiet. The object form that
// read_word takes is refused here, even with a known word and null.
TEST(WordRules, TagsAlsoTakeAnIndex) {
  auto describe = [](const Value& v) {
    auto read = read_word_or_index<InstallMode>(v);
    return read ? std::string(word_of(*read)) : read.error().message;
  };
  EXPECT_EQ(describe(Value(1)), "quiet");
  // Three words allow 0, 1 and 2, so 3 is the right kind of number with a bad value.
  EXPECT_EQ(describe(Value(3)), "invalid value: integer `3`, expected variant index 0 <= i < 3");
  // A negative number does not count as an index at all, so it is refused by type and not by
  // range.
  EXPECT_EQ(describe(Value(-1)), "invalid type: integer `-1`, expected variant identifier");
  EXPECT_EQ(describe(Value(Object{{"quiet", nullptr}})), "invalid type: map, expected variant identifier");
}

TEST(Phrases, NameWhatWasFound) {
  // The text appears quoted and escaped, so a line break in the input cannot break up the message.
  EXPECT_EQ(string_phrase("a\"b\\c\n\r\t"), R"(string "a\"b\\c\n\r\t")");
  // The length is given because the text begins with a NUL, where a plain literal would end. The
  // single quote stays as it is, while DEL has no short escape and is written by its number.
  EXPECT_EQ(string_phrase(std::string("\0'\x7f", 3)), R"(string "\0'\u{7f}")");
  // The combining accent U+0301, the soft hyphen and the line separator would be invisible or
  // would join their neighbours, so they are written by number. The composed é is a printable
  // letter and stays.
  EXPECT_EQ(string_phrase("e\xCC\x81 \xC2\xAD \xC3\xA9 \xE2\x80\xA8"),
            R"(string "e\u{301} \u{ad} é \u{2028}")");
  // A second wording for null: the refusals in the tables above call it "null", this function
  // "unit value".
  EXPECT_EQ(unexpected_phrase_unit(Value()), "unit value");
  EXPECT_EQ(unexpected_phrase(Value(-5)), "integer `-5`");
  EXPECT_EQ(unexpected_phrase(Value(1.5e-7)), "floating point `1.5e-7`");
  // Zero takes the plural, and one the singular in the check two lines down.
  EXPECT_EQ(invalid_length(2, elements_expectation(0, "sequence")),
            "invalid length 2, expected 0 elements in sequence");
  EXPECT_EQ(elements_expectation(1, "map"), "1 element in map");
  std::vector<std::string_view> none;
  // An empty list of words gets a sentence of its own, as there is nothing to put after
  // "expected".
  EXPECT_EQ(unknown_variant("x", none), "unknown variant `x`, there are no variants");
}

}  // namespace
}  // namespace core::json
