/*
 * Checks the typed-value layer in both directions: records written out as Firestore's tagged JSON,
 * and tagged JSON read back as plain texts, numbers, flags and lists. The writer tests compare
 * exact JSON text, so member order counts. The reader tests parse small JSON texts through the
 * json helper and pass the result to the field readers, which answer an absent key or a wrong
 * shape with an empty optional rather than an error. Tables of cases carry most of the rules, and
 * each failure prints the input that caused it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/firestore_value.hpp"
#include "../written_cases.hpp"

namespace solvaro::backend::firebase {
namespace {

using core::json::to_text;
using core::json::Value;

// A text that does not parse marks the test as failed but still returns an empty Value, so the
// remaining cases run. The streamed message is evaluated only on failure, which is why error() is
// not reached for a good parse.
Value json(std::string_view text) {
  auto parsed = core::json::parse(text);
  EXPECT_TRUE(parsed) << text << ": " << parsed.error().message;
  return parsed ? *std::move(parsed) : Value();
}

// Sets the string member and leaves the others unset, so the writer emits stringValue alone.
FirestoreValue text(std::string t) { return {.string_value = std::move(t)}; }

TEST(FirestoreWriters, WriteEachKindInThePayloadForm) {
  // The keys go in as z, a, and the false flag must still be written: a member counts by being
  // set, not by being true.
  FirestoreValue nested{.map_value = FirestoreMapValue{{{"z", text("last")}, {"a", {.boolean_value = false}}}}};
  // The writer emits every member that is set instead of choosing one, so this record shows the
  // order across all five kinds.
  FirestoreValue all_kinds{.string_value = "s",
                           .integer_value = "-9",
                           .boolean_value = true,
                           .map_value = FirestoreMapValue{},
                           .array_value = FirestoreArrayValue{}};
  // Each row is a label, the text produced and the text expected. An unset member leaves no trace,
  // so a record with nothing set gives {}, while an empty map or list that is set keeps its
  // "fields" or "values" wrapper. Integers travel as JSON strings, "42" rather than 42. Map keys
  // are sorted, but list elements keep the order given, here b, the nested list, a.
  testing::expect_written({
      {"integer", to_text(write_firestore_value({.integer_value = "42"})), R"({"integerValue":"42"})"},
      {"nothing set", to_text(write_firestore_value({})), "{}"},
      {"empty map", to_text(write_firestore_map_value({})), R"({"fields":{}})"},
      {"empty list", to_text(write_firestore_array_value({})), R"({"values":[]})"},
      {"text with quotes", to_text(write_firestore_value(text("a \"b\"\n"))), R"({"stringValue":"a \"b\"\n"})"},
      {"every kind at once, in byte order", to_text(write_firestore_value(all_kinds)),
       R"({"arrayValue":{"values":[]},"booleanValue":true,"integerValue":"-9","mapValue":{"fields":{}},"stringValue":"s"})"},
      {"a map's keys in byte order",
       to_text(write_firestore_value(nested)),
       R"({"mapValue":{"fields":{"a":{"booleanValue":false},"z":{"stringValue":"last"}}}})"},
      {"a list keeps its order, nesting to any depth",
       to_text(write_firestore_array_value({{text("b"), {.array_value = FirestoreArrayValue{{nested}}}, text("a")}})),
       R"({"values":[{"stringValue":"b"},{"arrayValue":{"values":[{"mapValue":{"fields":{"a":{"booleanValue":false},"z":{"stringValue":"last"}}}}]}},{"stringValue":"a"}]})"},
      {"document fields", to_text(firestore_fields_to_json({{"photoId", text("p1")}, {"jobId", text("j1")}})),
       R"({"jobId":{"stringValue":"j1"},"photoId":{"stringValue":"p1"}})"},
  });
}

TEST(FirestoreWriters, WritingLeavesTheRecordAsItWas) {
  const FirestoreValue value{.map_value = FirestoreMapValue{{{"k", text("v")}}}};
  // A full copy taken before the call, so a writer that moved out of the nested map would show up
  // in the comparison.
  const FirestoreValue before = value;
  (void)write_firestore_value(value);
  EXPECT_EQ(value, before);
}

// One field under the key "f", read by every rule.
struct FieldCase {
  // JSON text placed as the value of "f"; it need not be an object.
  const char* field;
  // Empty means that the reader finds nothing, which differs from finding an empty text.
  std::optional<std::string> text;
  // Follows stringValue first and turns to timestampValue only when stringValue is absent.
  std::optional<std::string> time;
  // Comes from doubleValue if that is a JSON number, otherwise from the text in integerValue.
  std::optional<double> number;
  std::optional<bool> flag;
};

TEST(FirestoreReaders, EachRuleTakesOnlyItsOwnMember) {
  const std::optional<std::string> none;
  // The two fallbacks differ. A stringValue that is null or a number still blocks timestampValue,
  // so the time is empty; a doubleValue of the wrong kind, "0.5" as text, gives way to
  // integerValue "3" and reads 3.0. An integer text must be a finite decimal number from end to
  // end: "+1.5e2" gives 150, while "1e999" overflows, and "0x10", " 7", "+-7" and "NaN" are
  // refused. The integerValue 7 without quotes is refused too, yet doubleValue takes a whole 7.
  const FieldCase cases[] = {
      {R"({"stringValue":"a"})", "a", "a", std::nullopt, std::nullopt},
      {R"({"stringValue":""})", "", "", std::nullopt, std::nullopt},
      {R"({"timestampValue":"2024-05-01T09:25:00.5Z"})", none, "2024-05-01T09:25:00.5Z", std::nullopt, std::nullopt},
      {R"({"stringValue":"s","timestampValue":"t"})", "s", "s", std::nullopt, std::nullopt},
      {R"({"stringValue":null,"timestampValue":"t"})", none, none, std::nullopt, std::nullopt},
      {R"({"stringValue":7,"timestampValue":"t"})", none, none, std::nullopt, std::nullopt},
      {R"({"timestampValue":5})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"7"})", none, none, 7.0, std::nullopt},
      {R"({"integerValue":"-12"})", none, none, -12.0, std::nullopt},
      {R"({"integerValue":"+1.5e2"})", none, none, 150.0, std::nullopt},
      {R"({"integerValue":7})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"seven"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"inf"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"-Infinity"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"NaN"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"1e999"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"0x10"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":" 7"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"7 "})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":"+-7"})", none, none, std::nullopt, std::nullopt},
      {R"({"integerValue":""})", none, none, std::nullopt, std::nullopt},
      {R"({"doubleValue":0.5})", none, none, 0.5, std::nullopt},
      {R"({"doubleValue":7})", none, none, 7.0, std::nullopt},
      {R"({"doubleValue":-3})", none, none, -3.0, std::nullopt},
      {R"({"doubleValue":"0.5"})", none, none, std::nullopt, std::nullopt},
      {R"({"doubleValue":"0.5","integerValue":"3"})", none, none, 3.0, std::nullopt},
      {R"({"doubleValue":2.5,"integerValue":"3"})", none, none, 2.5, std::nullopt},
      {R"({"booleanValue":true})", none, none, std::nullopt, true},
      {R"({"booleanValue":false})", none, none, std::nullopt, false},
      {R"({"booleanValue":"true"})", none, none, std::nullopt, std::nullopt},
      {R"({"stringValue":"true"})", "true", "true", std::nullopt, std::nullopt},
      {R"("a bare text")", none, none, std::nullopt, std::nullopt},
      {R"(null)", none, none, std::nullopt, std::nullopt},
      {R"([{"stringValue":"a"}])", none, none, std::nullopt, std::nullopt},
  };
  for (const FieldCase& c : cases) {
    const Value fields = json(std::string(R"({"f":)") + c.field + "}");
    // Copies a view into an owned string, so both sides of the comparison have the same type and
    // an empty result stays empty.
    const auto opt = [](std::optional<std::string_view> v) { return v ? std::optional<std::string>(*v) : std::nullopt; };
    EXPECT_EQ(opt(firestore_text_field(fields, "f")), c.text) << c.field;
    EXPECT_EQ(opt(firestore_time_field(fields, "f")), c.time) << c.field;
    EXPECT_EQ(firestore_number_field(fields, "f"), c.number) << c.field;
    EXPECT_EQ(firestore_flag_field(fields, "f"), c.flag) << c.field;
    EXPECT_FALSE(firestore_text_field(fields, "g")) << "an absent key";
    EXPECT_FALSE(firestore_time_field(fields, "g"));
    EXPECT_FALSE(firestore_number_field(fields, "g"));
    EXPECT_FALSE(firestore_flag_field(fields, "g"));
  }
}

TEST(FirestoreReaders, FieldsThatAreNoObjectReadAsNothing) {
  // The text "f" equals the key being looked up and must still not count as having that key.
  for (const char* fields : {"null", "[]", R"("f")", "7", "true"}) {
    const Value v = json(fields);
    EXPECT_FALSE(firestore_text_field(v, "f")) << fields;
    EXPECT_FALSE(firestore_time_field(v, "f")) << fields;
    EXPECT_FALSE(firestore_number_field(v, "f")) << fields;
    EXPECT_FALSE(firestore_flag_field(v, "f")) << fields;
    EXPECT_FALSE(firestore_text_list_field(v, "f")) << fields;
    EXPECT_FALSE(firestore_nested_text_field(v, "f", "g")) << fields;
  }
}

TEST(FirestoreReaders, ListsKeepTheirTextsInOrder) {
  using List = std::optional<std::vector<std::string>>;
  // Elements without a text are skipped and the others close up, so a, 1, b gives a, b. An empty
  // "values" array is a list with nothing in it; a missing "values", or one that is no array, is
  // no list at all and gives nullopt.
  const std::pair<const char*, List> cases[] = {
      {R"({"arrayValue":{"values":[{"stringValue":"a"},{"integerValue":"1"},{"stringValue":"b"}]}})",
       List({"a", "b"})},
      {R"({"arrayValue":{"values":[{"stringValue":null},"x",{"stringValue":"c"},{"mapValue":{}}]}})", List({"c"})},
      {R"({"arrayValue":{"values":[]}})", List(std::vector<std::string>{})},
      {R"({"arrayValue":{}})", std::nullopt},
      {R"({"arrayValue":{"values":{"stringValue":"a"}}})", std::nullopt},
      {R"({"stringValue":"a"})", std::nullopt},
  };
  for (const auto& [field, expected] : cases) {
    EXPECT_EQ(firestore_text_list_field(json(std::string(R"({"f":)") + field + "}"), "f"), expected) << field;
  }
}

TEST(FirestoreReaders, NestedTextComesThroughTheMapOnly) {
  // The reader goes from the outer key through mapValue and fields to the inner key. "postcode" is
  // found but holds an integer, and "flat" lacks the mapValue step, so both read as nothing.
  const Value fields = json(R"({
    "location": {"mapValue": {"fields": {"address": {"stringValue": "1 High St"}, "postcode": {"integerValue": "1"}}}},
    "flat": {"fields": {"address": {"stringValue": "not in a map"}}}
  })");
  EXPECT_EQ(firestore_nested_text_field(fields, "location", "address"), "1 High St");
  EXPECT_FALSE(firestore_nested_text_field(fields, "location", "postcode"));
  EXPECT_FALSE(firestore_nested_text_field(fields, "location", "town"));
  EXPECT_FALSE(firestore_nested_text_field(fields, "flat", "address"));
}

TEST(FirestoreReaders, DocumentIdIsTheLastSegmentOfTheName) {
  // The id is whatever follows the last slash: the whole name if there is none, and an empty text,
  // not nullopt, if the name ends in one. Nullopt is left for a name that is missing or no text.
  const std::pair<const char*, std::optional<std::string_view>> cases[] = {
      {R"({"name":"projects/p/databases/(default)/documents/jobs/abc"})", "abc"},
      {R"({"name":"projects/p/databases/(default)/documents/admin_tasks/t1"})", "t1"},
      {R"({"name":"no-slash"})", "no-slash"},
      {R"({"name":"jobs/"})", ""},
      {R"({"name":"///"})", ""},
      {R"({"name":""})", ""},
      {R"({"name":42})", std::nullopt},
      {R"({"fields":{}})", std::nullopt},
      {R"(["name","jobs/x"])", std::nullopt},
  };
  // The parsed document is a temporary that lives until the comparison is done, so even a result
  // pointing into it still holds.
  for (const auto& [document, expected] : cases) EXPECT_EQ(firestore_document_id(json(document)), expected) << document;
}

}  // namespace
}  // namespace solvaro::backend::firebase
