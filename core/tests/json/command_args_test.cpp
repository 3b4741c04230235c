/*
 * Covers how one named argument is taken out of a command's payload and turned into a C++ type.
 * Small sample types describe themselves to the reader through json_record() and json_words(). The
 * outcome() helper runs arg<T>() and renders the result as text, so the argument tests compare one
 * string: the value written back as JSON, "none", or the full error. The groups go from records
 * and words to numbers, pairs and payloads that are not objects.
 */
#include "core/json/command_args.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/reader.hpp"

namespace core::json {
namespace {

// Argument shapes of the command table: a record of optional members, an
// enumeration by word, a signed 32-bit count, name/value pairs.
struct MediaFilter {
  std::optional<std::string> file_type;
  std::optional<bool> unassigned_only;
};
// The pointer parameter is unnamed and carries just the type, which picks this overload for
// MediaFilter. The strings given here are what JSON uses and what errors print, as in "expected
// struct MediaFilter".
constexpr auto json_record(const MediaFilter*) {
  return record<MediaFilter>("MediaFilter", field("file_type", &MediaFilter::file_type),
                                         field("unassigned_only", &MediaFilter::unassigned_only));
}

enum class MeasureSource { keypad, disto };
// Errors list the words in the order of this table: "expected `keypad` or `disto`".
constexpr auto json_words(const MeasureSource*) {
  return word_table<MeasureSource>(
      {{MeasureSource::keypad, "keypad"}, {MeasureSource::disto, "disto"}});
}

enum class FixtureAxis { width, depth };
constexpr auto json_words(const FixtureAxis*) {
  return word_table<FixtureAxis>({{FixtureAxis::width, "width"}, {FixtureAxis::depth, "depth"}});
}

// Dereferences the parse result unchecked, so the text passed in has to be valid JSON.
Payload payload(std::string_view text) {
  return *parse_payload(text);
}

template <class T>
std::string outcome(std::string_view command, std::string_view key, const Payload& args) {
  auto read = arg<T>(command, key, args);
  if (!read) return read.error().message;
  // Chosen at compile time, since a plain T has no second level to dereference. An absent optional
  // becomes "none", and a present one is printed like a required value.
  if constexpr (kIsOptionalArg<T>) {
    if (!*read) return "none";
    return "ok " + to_text(**read);
  } else {
    return "ok " + to_text(*read);
  }
}

TEST(CamelCase, DropsUnderscoresAndRaisesTheNextLetter) {
  // An underscore is dropped and the character after it raised; a digit has no upper case, so
  // wall_2_idx gives wall2Idx.
  for (auto [snake, camel] :
       std::vector<std::pair<const char*, const char*>>{{"file_ids", "fileIds"},
                                                        {"image_mime_type", "imageMimeType"},
                                                        {"within_m", "withinM"},
                                                        {"size_mm", "sizeMm"},
                                                        {"restart_after_install", "restartAfterInstall"},
                                                        {"axis", "axis"},
                                                        {"wall_2_idx", "wall2Idx"}}) {
    EXPECT_EQ(camel_case(snake), camel);
  }
}

TEST(Args, RecordArgumentsAndTheirFailures) {
  EXPECT_EQ(outcome<MediaFilter>("list_media_files", "filter", payload(R"({"filter":{}})")),
            R"(ok {"file_type":null,"unassigned_only":null})");
  // The unknown member page is ignored, and the file_type beside it is still read.
  EXPECT_EQ(outcome<MediaFilter>("list_media_files", "filter",
                                 payload(R"({"filter":{"page":2,"file_type":"photo"}})")),
            R"(ok {"file_type":"photo","unassigned_only":null})");
  // An absent key and an explicit null fail differently for a required argument: the first is a
  // missing key, the second a null of the wrong type.
  EXPECT_EQ(outcome<MediaFilter>("list_media_files", "filter", payload("{}")),
            "invalid args `filter` for command `list_media_files`: command list_media_files missing required "
            "key filter");
  EXPECT_EQ(outcome<MediaFilter>("list_media_files", "filter", payload(R"({"filter":null})")),
            "invalid args `filter` for command `list_media_files`: invalid type: null, expected struct "
            "MediaFilter");
}

TEST(Args, OptionalWordsAndTheObjectForm) {
  EXPECT_EQ(outcome<std::optional<MeasureSource>>("survey_set_wall_length", "source",
                                                  payload(R"({"source":null})")),
            "none");
  // For an optional argument, an absent key and null both give none.
  EXPECT_EQ(outcome<std::optional<MeasureSource>>("survey_set_wall_length", "source", payload("{}")), "none");
  EXPECT_EQ(outcome<std::optional<MeasureSource>>("survey_set_wall_length", "source",
                                                  payload(R"({"source":"laser"})")),
            "invalid args `source` for command `survey_set_wall_length`: unknown variant `laser`, expected "
            "`keypad` or "
            "`disto`");
  // A word may also come as an object with the word as its key. The value beside it is then
  // checked: {"disto":{}} is refused as a map, and {"width":null} below is accepted.
  EXPECT_EQ(outcome<std::optional<MeasureSource>>("survey_set_wall_length", "source",
                                                  payload(R"({"source":{"disto":{}}})")),
            "invalid args `source` for command `survey_set_wall_length`: invalid type: map, expected unit");
  EXPECT_EQ(outcome<FixtureAxis>("survey_set_fixture_size", "axis", payload(R"({"axis":{"width":null}})")),
            R"(ok "width")");
  EXPECT_EQ(outcome<FixtureAxis>("survey_set_fixture_size", "axis", payload(R"({"axis":"height"})")),
            "invalid args `axis` for command `survey_set_fixture_size`: unknown variant `height`, expected "
            "`width` or "
            "`depth`");
  EXPECT_EQ(outcome<FixtureAxis>("survey_set_fixture_size", "axis", payload(R"({"axis":5})")),
            "invalid args `axis` for command `survey_set_fixture_size`: invalid type: integer `5`, expected "
            "string or map");
}

TEST(Args, NumbersByWidth) {
  EXPECT_EQ(
      outcome<std::optional<std::int32_t>>("gcs_list_objects", "maxResults", payload(R"({"maxResults":50})")),
      "ok 50");
  // 2147483648 is 2^31, one past the largest i32, so the type is right and the value is not. 10.0
  // below fails on its type, even though it is whole, and 256 is one past the largest u8.
  EXPECT_EQ(outcome<std::optional<std::int32_t>>("gcs_list_objects", "maxResults",
                                                 payload(R"({"maxResults":2147483648})")),
            "invalid args `maxResults` for command `gcs_list_objects`: invalid value: integer `2147483648`, "
            "expected i32");
  EXPECT_EQ(outcome<std::optional<std::int32_t>>("gcs_list_objects", "maxResults",
                                                 payload(R"({"maxResults":10.0})")),
            "invalid args `maxResults` for command `gcs_list_objects`: invalid type: floating point `10.0`, "
            "expected i32");
  EXPECT_EQ(outcome<std::uint8_t>("set_compression_settings", "quality", payload(R"({"quality":256})")),
            "invalid args `quality` for command `set_compression_settings`: invalid value: integer `256`, "
            "expected u8");
}

TEST(Args, NameValuePairs) {
  using Headers = std::optional<std::vector<std::pair<std::string, std::string>>>;
  auto headers = [](std::string_view text) { return outcome<Headers>("check", "headers", payload(text)); };
  EXPECT_EQ(headers(R"({"headers":[["a","1"],["b","2"]]})"), R"(ok [["a","1"],["b","2"]])");
  EXPECT_EQ(headers(R"({"headers":{"a":"1"}})"),
            "invalid args `headers` for command `check`: invalid type: map, expected a sequence");
  // Each pair must be an array of exactly two strings. A bare string is refused by type, arrays of
  // one and three by length with different wording, and the number 1 is not converted to "1".
  EXPECT_EQ(
      headers(R"({"headers":["a"]})"),
      "invalid args `headers` for command `check`: invalid type: string \"a\", expected a tuple of size 2");
  EXPECT_EQ(headers(R"({"headers":[["a"]]})"),
            "invalid args `headers` for command `check`: invalid length 1, expected a tuple of size 2");
  EXPECT_EQ(headers(R"({"headers":[["a","b","c"]]})"),
            "invalid args `headers` for command `check`: invalid length 3, expected fewer elements in array");
  EXPECT_EQ(headers(R"({"headers":[["a",1]]})"),
            "invalid args `headers` for command `check`: invalid type: integer `1`, expected a string");
}

TEST(Args, PayloadShapesTheBridgeCanSend) {
  // Not an object: the first required argument is missing, optional ones none.
  for (const char* text : {"[]", "\"x\"", "null"}) {
    EXPECT_EQ(outcome<std::string>("rename", "name", payload(text)),
              "invalid args `name` for command `rename`: command rename missing required key name");
    EXPECT_EQ(outcome<std::optional<std::string>>("rename", "name", payload(text)), "none");
  }
  Payload bytes = RawBytes{{1, 2, 3}};
  // Raw bytes fail even for an optional argument, unlike the JSON shapes above, which give none.
  EXPECT_EQ(outcome<std::optional<std::string>>("rename", "name", bytes),
            "invalid args `name` for command `rename`: command rename expected a value for key name but the "
            "IPC call "
            "used a bytes payload");
  EXPECT_EQ(
      outcome<std::string>("rename", "", payload("{}")),
      "invalid args `` for command `rename`: command rename has an argument with no name with a non-optional "
      "value");
  EXPECT_EQ(outcome<std::string>("rename", "name", payload(R"({"name":null})")),
            "invalid args `name` for command `rename`: invalid type: null, expected a string");
}

}  // namespace
}  // namespace core::json
