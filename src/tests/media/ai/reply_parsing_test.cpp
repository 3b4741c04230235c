// The model's answer text as an analysis result: where the JSON is found,
// how each profile reads it, the two box readers and de-duplication.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/json/reader.hpp"
#include "core/json/record.hpp"
#include "solvaro/media/ai/model_reply.hpp"
#include "solvaro/media/ai/reply_parsing.hpp"

namespace solvaro::media::ai {
namespace {

using Box = std::vector<std::int32_t>;

// The searches run in turn: a fence marked json, a plain fence, the first object, then the first
// array. Each failure passes to the next, so an unclosed fence still yields the object after it,
// and "[1, [2, 3]] and {" reaches the array because its only brace never closes. Braces inside
// strings and escaped quotes do not count towards the nesting. The text found is only balanced,
// not yet known to be valid JSON.
TEST(ExtractJsonText, FencesObjectsAndArraysInTurn) {
  struct Case {
    std::string reply;
    std::optional<std::string> json;
  };
  const Case cases[] = {
      {"Here:\n```json\n{\"a\": 1}\n```\nDone", "{\"a\": 1}"},
      {"```JSON\n[1, 2]\n```", "[1, 2]"},
      {"```\n  {\"b\":2}  \n```", "{\"b\":2}"},
      {"```{\"c\":3}```", "{\"c\":3}"},  // no line feed: from the fence on
      {"The box {\"label\": \"a } brace\", \"n\": {\"x\": 1}} is it.", "{\"label\": \"a } brace\", \"n\": {\"x\": 1}}"},
      {R"(x {"q": "say \"}\" ok"} y)", R"({"q": "say \"}\" ok"})"},
      {"```json\n{\"open\": 1", std::nullopt},  // unclosed fence, unclosed object
      {"```json\n{\"a\": {\"b\": 1}}", "{\"a\": {\"b\": 1}}"},
      {"[1, [2, 3]] and {", "[1, [2, 3]]"},
      {"[ never closed", std::nullopt},
      {"plain words", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto found = extract_json_text(c.reply);
    EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.json) << c.reply;
  }
}

// The detection reader cuts 100.9 to 100 and -0.5 to 0, wraps 4294967296 (2 to the 32nd) to 0,
// drops the string, and holds the last two large values at the 32-bit limits. The segment reader
// leaves just 0 and 5: numbers written with a fraction or an exponent are skipped, as 100.9 and
// 1e3 show. Skipping shortens the box, so what follows moves up.
TEST(BoxReaders, DetectionsTruncateAndWrapWhileSegmentsSkip) {
  const auto list = core::json::parse("[100.9, -0.5, 4294967296, \"7\", 1e3, 18446744073709551615, -3e12, 5]").value();
  EXPECT_EQ(detection_box(list), (Box{100, 0, 0, 1000, 2147483647, -2147483648, 5}));
  EXPECT_EQ(segment_box(list), (Box{0, 5}));
  // Anything but a list gives an empty box, not an error.
  EXPECT_EQ(detection_box(core::json::parse("{}").value()), Box{});
}

// Passes a width of 640 so that a test can see it arrive in the result, and discards the progress
// lines.
AnalysisResult parse(std::string_view profile, std::string_view reply) {
  std::ostringstream lines;
  return parse_analysis_reply(profile, reply, 640u, std::nullopt, lines);
}

// Apart from the empty reply, each text is balanced enough to be found but is not valid JSON, so
// it fails in the profile's own reader. Two profiles add the text they tried to the message,
// without the words around it: "so {bad} here" gives "{bad}". The full reply stays in
// raw_response.
TEST(ParseAnalysisReply, FailuresAreResultsThatKeepTheReply) {
  struct Case {
    std::string profile;
    std::string reply;
    std::string error;
  };
  const Case cases[] = {
      {"combined", "", "No JSON found in response"},
      {"combined", "{not json}", "Failed to parse combined analysis JSON"},
      {"segmentation", "[oops]", "Failed to parse segmentation JSON"},
      {"auto_classify", "{,}", "Failed to parse classification JSON"},
      {"object_detection", "so {bad} here", "Failed to parse object detection JSON: {bad}"},
      {"scene_description", "{\"caption\": }", "Failed to parse scene description JSON: {\"caption\": }"},
  };
  for (const auto& c : cases) {
    const AnalysisResult r = parse(c.profile, c.reply);
    EXPECT_FALSE(r.success) << c.profile;
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.raw_response, c.reply);
    EXPECT_EQ(r.image_width, 640u);
    // No half-filled fields may be left behind by a failed parse.
    EXPECT_FALSE(r.caption || r.detected_objects || r.quality_assessment);
  }
  EXPECT_EQ(parse("combined", "").extracted_text, "");
}

// These profiles never look for JSON, so they cannot fail: an empty reply is a success, and JSON
// inside the answer of an unknown profile stays plain text.
TEST(ParseAnalysisReply, TextAndUnknownProfilesKeepTheWholeReply) {
  const AnalysisResult text = parse("text_extraction", "");
  EXPECT_TRUE(text.success);
  EXPECT_EQ(text.extracted_text, "");
  const AnalysisResult other = parse("Combined", "Sure: {\"scene\": {\"caption\": \"x\"}}");
  EXPECT_TRUE(other.success);
  EXPECT_EQ(other.extracted_text, "Sure: {\"scene\": {\"caption\": \"x\"}}");
  EXPECT_FALSE(other.caption);
}

// Five objects come in and two remain. The second panel overlaps the first by 9000 / 10000 and
// goes as a duplicate; "unknown" and the object without a label are dropped. The meter has no box
// and is given the whole image, 0 to 1000 each way. The tag 3 is not a string and is left out.
TEST(ParseAnalysisReply, CombinedReadsSceneObjectsAndQuality) {
  const AnalysisResult r = parse("combined", R"(```json
{"scene": {"caption": "A roof.", "tags": ["roof", 3, "solar"], "equipment_detected": null},
 "objects": [{"label": "panel", "confidence": 0.9, "box_2d": [0, 0, 100, 100]},
             {"label": "panel", "box_2d": [0, 0, 100, 90]},
             {"label": "unknown"}, {"label": "meter"}, {"box_2d": [1, 2, 3]}],
 "quality": null}
```)");
  ASSERT_TRUE(r.success) << r.error.value_or("");
  EXPECT_EQ(r.caption, "A roof.");
  EXPECT_EQ(r.suggested_tags, (std::vector<std::string>{"roof", "solar"}));
  EXPECT_EQ(r.detected_objects,
            (std::vector<DetectedObject>{{"panel", 0.9, {0, 0, 100, 100}}, {"meter", std::nullopt, {0, 0, 1000, 1000}}}));
  // A null quality still gives an assessment, and it counts as acceptable.
  EXPECT_EQ(r.quality_assessment, (QualityAssessment{.is_acceptable = true}));
  // The combined reader expects an object at the top, so a list around it leaves the objects
  // unread.
  EXPECT_FALSE(parse("combined", "```\n[{\"objects\": []}]\n```").detected_objects);
}

// The list may be called "items", the label "name" or "class", the confidence "score" and the box
// "bbox". The second item, with a number as its label and only three box values, is dropped, while
// a missing box becomes the whole image.
TEST(ParseAnalysisReply, ObjectDetectionTakesTheNamesModelsUse) {
  const AnalysisResult items =
      parse("object_detection", R"({"items": [{"name": "inverter", "score": 0.9, "bbox": [10, 20, 110, 220]},
                                               {"label": 5, "name": "panel", "box": [1, 2, 3]},
                                               {"class": "meter"}]})");
  EXPECT_TRUE(items.success);
  EXPECT_EQ(items.detected_objects, (std::vector<DetectedObject>{{"inverter", 0.9, {10, 20, 110, 220}},
                                                                 {"meter", std::nullopt, {0, 0, 1000, 1000}}}));
  // An "objects" key of the wrong type is not replaced by "items". The result is still a success
  // but carries an error text, so a caller has to look at both fields.
  const AnalysisResult not_list = parse("object_detection", R"({"objects": "none", "items": [{"label": "x"}]})");
  EXPECT_TRUE(not_list.success);
  EXPECT_EQ(not_list.error, "No objects array found in JSON response");
  EXPECT_FALSE(not_list.detected_objects);
  // A bare array is read only when it is the JSON found: rule 3 takes the first object.
  const AnalysisResult top = parse("object_detection", "```\n[{\"label\": \"a\", \"box_2d\": [1, 1, 5, 5]}]\n```");
  EXPECT_EQ(top.detected_objects->size(), 1u);
  // An empty list is kept as a list with nothing in it, which is different from no list at all.
  const AnalysisResult empty = parse("object_detection", R"({"objects": []})");
  EXPECT_EQ(empty.detected_objects, std::vector<DetectedObject>{});
}

// The lines are compared as one text, so their order matters as well. The "Deduplication" line
// comes from dedupe_detections, which writes to the same stream between the two totals.
TEST(ParseAnalysisReply, ObjectDetectionWritesItsProgressLines) {
  std::ostringstream lines;
  parse_analysis_reply("object_detection", R"({"objects":[{"label":"a","box_2d":[1,2,3,4]}]})", std::nullopt,
                       std::nullopt, lines);
  EXPECT_EQ(lines.str(),
            "📝 Extracted JSON: {\"objects\":[{\"label\":\"a\",\"box_2d\":[1,2,3,4]}]}\n"
            "📦 Parsed object detection JSON: {\"objects\":[{\"label\":\"a\",\"box_2d\":[1,2,3,4]}]}\n"
            "📦 Found 1 objects in array\n"
            "📦 Object 0: label=a, box_2d=[1, 2, 3, 4]\n"
            "📦 Total detected objects before dedup: 1\n"
            "📦 Deduplication: 1 -> 1 objects\n"
            "📦 Total detected objects after dedup: 1\n");
}

// Segment "b" is dropped because 100.9 is skipped and only three of its four numbers remain. A
// segment without a label is kept as "unknown", unlike a combined object.
TEST(ParseAnalysisReply, SegmentsClassificationAndScenes) {
  const AnalysisResult seg = parse("segmentation", R"(```json
[{"label": "a", "box_2d": [1, 2, 3, 4], "mask": "m"}, {"label": "b", "box_2d": [100.9, 0, 10, 10]}, {"box_2d": [0, 0, 1, 1]}]
```)");
  EXPECT_EQ(seg.segmented_objects,
            (std::vector<SegmentedObject>{{"a", {1, 2, 3, 4}, "m"}, {"unknown", {0, 0, 1, 1}, std::nullopt}}));
  EXPECT_FALSE(parse("segmentation", R"({"segments": {}})").segmented_objects);

  // The reason of a classification is returned as the caption, and only if it is a string.
  const AnalysisResult kind = parse("auto_classify", R"({"file_type": "receipt", "reason": "A till slip."})");
  EXPECT_EQ(kind.suggested_file_type, "receipt");
  EXPECT_EQ(kind.caption, "A till slip.");
  EXPECT_FALSE(parse("auto_classify", R"({"file_type": "photo", "reason": 1})").caption);

  std::ostringstream lines;
  // The progress lines show the caption quoted and escaped again, so the inner quotes appear with
  // backslashes there but not in the result.
  const AnalysisResult scene = parse_analysis_reply("scene_description", R"({"caption": "Say \"hi\"", "tags": ["a", "b"]})",
                                                    std::nullopt, std::nullopt, lines);
  EXPECT_EQ(scene.caption, "Say \"hi\"");
  EXPECT_NE(lines.str().find("📝 Extracted caption: Some(\"Say \\\"hi\\\"\")\n📝 Extracted tags: Some([\"a\", \"b\"])\n"),
            std::string::npos)
      << lines.str();
}

// In the nested cases the larger box is also all that the two cover together: 100 x 90 gives 9000
// / 10000 = 0.9 and goes, while 100 x 70 gives exactly 0.7 and stays, since the limit itself is
// not enough. In the far-out case each side is 4294967294 long, too much for 32 bits, and the area
// is too much for a signed 64-bit integer.
TEST(DedupeDetections, OnlySameLabelBoxesOverlappingMoreThanSevenTenthsGo) {
  struct Case {
    std::vector<DetectedObject> in;
    std::size_t kept;
  };
  const Case cases[] = {
      {{{"panel", {}, {0, 0, 100, 100}}, {"panel", {}, {0, 0, 100, 90}}}, 1},   // 9000 / 10000
      {{{"panel", {}, {0, 0, 100, 100}}, {"Panel", {}, {0, 0, 100, 90}}}, 2},   // labels differ in case
      {{{"a", {}, {0, 0, 100, 100}}, {"a", {}, {0, 0, 100, 70}}}, 2},           // exactly 0.7
      {{{"a", {}, {0, 0, 100, 100}}, {"a", {}, {100, 0, 200, 100}}}, 2},        // touching
      {{{"a", {}, {0, 0, 1000, 1000}}, {"a", {}, {0, 0, 1000, 1000}}}, 1},      // two whole-image boxes
      {{{"a", {}, {1, 2, 3}}, {"a", {}, {1, 2, 3}}}, 2},                        // not four numbers
      // Far outside 0 to 1000: no overflow, still the same box.
      {{{"a", {}, {-2147483647, -2147483647, 2147483647, 2147483647}},
        {"a", {}, {-2147483647, -2147483647, 2147483647, 2147483647}}}, 1},
      {{}, 0},
  };
  for (const auto& c : cases) {
    std::ostringstream lines;
    const auto out = dedupe_detections(c.in, lines);
    EXPECT_EQ(out.size(), c.kept);
    if (!out.empty()) {
      // Of two duplicates the earlier one is kept, so the order of the model's answer decides
      // which confidence survives.
      EXPECT_EQ(out.front(), c.in.front());
    }
    // The line is written for an empty list too, as "0 -> 0".
    EXPECT_EQ(lines.str(), "📦 Deduplication: " + std::to_string(c.in.size()) + " -> " + std::to_string(c.kept) + " objects\n");
  }
}

// The text comes from the first part of the first candidate only, untrimmed; a first part without
// text gives "" even if the next has some. For the name, modelUsed comes before modelVersion, each
// trimmed, and a blank or non-string value counts as missing: "  " gives way to " m-1 ", returned
// as "m-1". With neither, the name is "photo-analysis". A reply that is not an object gives the
// same defaults.
TEST(ModelReply, TextAndModelNameOfTheFirstCandidateAndPart) {
  struct Case {
    std::string reply;
    std::string text;
    std::string model;
  };
  const Case cases[] = {
      {R"({"candidates":[{"content":{"parts":[{"text":" hi "}]}}],"modelVersion":" m-1 ","modelUsed":"  "})", " hi ", "m-1"},
      {R"({"candidates":[]})", "", "photo-analysis"},
      {R"({"candidates":[{}],"modelUsed":5})", "", "photo-analysis"},
      {R"({"candidates":[{"content":{"parts":[]}}]})", "", "photo-analysis"},
      {R"({"candidates":[{"content":{"parts":[{"inline_data":{}},{"text":"x"}]}}]})", "", "photo-analysis"},
      {R"({"candidates":[{"content":{"parts":[{"text":""}]}}],"modelUsed":"u","modelVersion":"v"})", "", "u"},
      {R"([1])", "", "photo-analysis"},
  };
  for (const auto& c : cases) {
    const auto reply = core::json::parse(c.reply).value();
    EXPECT_EQ(ai_reply_text(reply), c.text) << c.reply;
    EXPECT_EQ(ai_model_name(reply), c.model) << c.reply;
  }
}

}  // namespace
}  // namespace solvaro::media::ai
