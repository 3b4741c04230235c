// The JSON texts the database keeps for media (queue payloads, stored
// analyses, validation issues) written and read back through the real
// database, and the writers' handling of values JSON cannot hold.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../database/database_fixture.hpp"
#include "core/json/reader.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/validation_queries.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/text_list_json.hpp"

namespace solvaro::testing {
namespace {

using core::testing::error_of;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The using declaration makes photo() public, so that full_file() and the plain TEST cases, which
// are not members of the fixture, can call it. They call it without an object, which needs it to
// stay static.
class StoredMediaJson : public DatabaseTest {
 public:
  using DatabaseTest::photo;
};

// Gives a file whose values are awkward to write as JSON: quotes in the title, a line break in the
// description, and tags that are themselves JSON text kept in a string.
MediaFile full_file() {
  MediaFile f = StoredMediaJson::photo("m1", "t1");
  f.thumbnail_path = "t1/m1_thumb.jpg";
  f.title = "Inverter \"A\"";
  f.description = "line one\nline two";
  f.tags = R"(["inverter","garage"])";
  f.job_id = "job-1";
  f.phase = "post_install";
  f.location = "53.82, -1.57";
  f.is_favorite = true;
  f.cloud_filename = "job-1_post_install_m1.jpg";
  f.cloud_url = "https://storage.example/m1.jpg";
  f.lat = 53.8201;
  f.long_ = -1.5701;
  f.heading = 212.5;
  f.altitude_m = 61;
  f.accuracy_m = 4.25;
  // A value this small may be written with an exponent, so the reader has to accept that form and
  // return the same double.
  f.heading_accuracy = 1e-7;
  f.manifest_path = "t1/m1.jpg.json";
  f.uploaded_at = "2026-03-01T10:00:00+00:00";
  f.captured_at = "2026-03-01T09:09:00.5+00:00";
  return f;
}

// Mixes full and empty parts on purpose: an empty tag, a second object with neither confidence nor
// box, and an empty list in the relevance assessment. The designated initializers must keep the
// order in which the struct declares its members.
AnalysisResult full_result() {
  return {
      .profile = "combined",
      .success = true,
      .error = "partial",
      .suggested_file_type = "photo",
      .caption = "Inverter on a wall",
      .suggested_tags = std::vector<std::string>{"inverter", ""},
      .extracted_text = "SN-77",
      .detected_objects =
          std::vector<DetectedObject>{{"inverter", 0.93, {120, 340, 610, 720}}, {"cable", {}, {}}},
      .segmented_objects = std::vector<SegmentedObject>{{"inverter", {1, 2, 3, 4}, "iVBORw0KGgo="}},
      .image_width = 4032,
      .image_height = 3024,
      .raw_response = R"({"caption":"Inverter on a wall"})",
      .quality_assessment = QualityAssessment{true, {"glare"}, "Readable"},
      .relevance_assessment = RelevanceAssessment{true, true, {"inverter"}, {"inverter"}, {}, "Shown"},
      .overlay_metadata = OverlayMetadata{.address = "12 Mill Lane", .latitude = 53.82, .has_overlay = true},
      .model_used = "gemini-2.5-flash",
  };
}

TEST(MediaFileJson, EveryFieldSurvivesAQueuePayload) {
  const MediaFile file = full_file();
  auto back = media_file_from_json(serialize_media_file(file));
  // The assertion ends the test on an error, so the dereference below only happens when there is a
  // value.
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, file);

  // Without the assignments of full_file(), this covers the fields that photo() leaves unset.
  MediaFile bare = StoredMediaJson::photo("m2", "t1");
  EXPECT_EQ(media_file_from_json(serialize_media_file(bare)), bare);
}

TEST(MediaFileJson, NumbersJsonCannotHoldAreWrittenAsNullAndReadBackAbsent) {
  MediaFile file = full_file();
  file.lat = kNaN;
  file.long_ = kInf;
  file.heading = -kInf;
  const std::string text = serialize_media_file(file);
  // The searched text is one unbroken run, so it also fixes the order of these members and shows
  // that the whole number 61 is written as 61.0.
  EXPECT_NE(text.find(R"("lat":null,"long":null,"heading":null,"altitude_m":61.0,)"), std::string::npos)
      << text;

  auto back = media_file_from_json(text);
  ASSERT_TRUE(back) << back.error().message;
  // This tests whether the optionals hold a value, not what the number is; a stored 0.0 would
  // count as present. Comparing with file would fail here, because its fields still hold NaN and
  // the infinities.
  EXPECT_FALSE(back->lat || back->long_ || back->heading);
  EXPECT_EQ(back->altitude_m, 61.0);
}

TEST(AnalysisResultJson, EveryMemberSurvivesStorageAndTheCommandArgument) {
  const AnalysisResult result = full_result();
  const std::string text = serialize_analysis_result(result);
  EXPECT_EQ(analysis_result_from_json(text), result);
  // The second way in parses the text to a generic JSON value first and converts that, so both
  // routes must agree on the same record.
  EXPECT_EQ(core::json::from_value<AnalysisResult>(*core::json::parse_payload(text)), result);

  // Works on a copy and checks the text, because NaN is unequal even to itself and a comparison of
  // whole records could not succeed.
  AnalysisResult odd = result;
  odd.detected_objects->at(0).confidence = kNaN;
  odd.overlay_metadata->longitude = -kInf;
  const std::string odd_text = serialize_analysis_result(odd);
  // Only the confidence turns into null; the label and the box beside it must stay as they were.
  EXPECT_NE(odd_text.find(R"({"label":"inverter","confidence":null,"box_2d":[120,340,610,720]})"),
            std::string::npos);
  EXPECT_NE(odd_text.find(R"("latitude":53.82,"longitude":null,)"), std::string::npos);
}

TEST(AnalysisResultJson, UnreadableStoredTextGivesTheEmptyRecord) {
  const AnalysisResult empty{};
  // In order: no text, text that is not JSON, an object without success, an array in place of an
  // object, extra text after a complete object, and a fraction where a whole number is needed.
  // Even where profile is readable, "p" must not be kept: the result is the empty record, never a
  // half-filled one.
  for (const char* text :
       {"", "not json", R"({"profile":"p"})", R"([1,2])", R"({"profile":"p","success":true} x)",
        R"({"profile":"p","success":true,"image_width":1.5})"}) {
    EXPECT_EQ(stored_analysis_result(text), empty) << text;
  }
  // Absent members are written as null rather than left out, in a fixed order and without spaces,
  // so a change to any of these shows up here.
  EXPECT_EQ(serialize_analysis_result(empty),
            R"({"profile":"","success":false,"error":null,"suggested_file_type":null,"caption":null,)"
            R"("suggested_tags":null,"extracted_text":null,"detected_objects":null,"segmented_objects":null,)"
            R"("image_width":null,"image_height":null,"raw_response":null,"quality_assessment":null,)"
            R"("relevance_assessment":null,"overlay_metadata":null,"model_used":null})");
}

TEST(TextListJson, WritesCompactArraysAndRefusesAnythingElse) {
  EXPECT_EQ(text_list_to_json({}), "[]");
  EXPECT_EQ(text_list_to_json({"a \"b\"", "c"}), R"(["a \"b\"","c"])");
  // The reader accepts spaces around and between the items, though the writer puts none in, and it
  // keeps an empty string as an item.
  EXPECT_EQ(text_list_from_json(R"( ["x", ""] )"), (std::vector<std::string>{"x", ""}));
  // Columns count from 1: in ["x",1] the bracket is column 1, "x" takes 2 to 4, the comma 5, and
  // the offending number 6.
  EXPECT_EQ(error_of(text_list_from_json(R"(["x",1])")),
            "invalid type: integer `1`, expected a string at line 1 column 6");
  EXPECT_EQ(error_of(text_list_from_json("null")),
            "invalid type: null, expected a sequence at line 1 column 4");
}

TEST_F(StoredMediaJson, RequeuedPayloadReadsBackAsTheStoredRow) {
  MediaFile file = full_file();
  file.uploaded_at.reset();  // only files not yet uploaded are queued again
  add(file);
  // The serializer is handed over as a function, and the payload checked below is the text it made
  // from the stored row.
  auto queued = requeue_job_media_not_uploaded(*db_, "t1", serialize_media_file);
  ASSERT_TRUE(queued) << queued.error().message;
  ASSERT_EQ(*queued, 1);

  auto rows = list_sync_queue(*db_, "t1");
  // The size is checked before front() is called, which is undefined on an empty list.
  ASSERT_TRUE(rows && rows->size() == 1);
  auto payload = media_file_from_json(rows->front().data);
  ASSERT_TRUE(payload) << payload.error().message;
  // The first star unwraps the query result and the second the row inside it. The payload is
  // compared with the row as the database now holds it, not with file.
  EXPECT_EQ(*payload, **load_media_file_row(*db_, "t1", "m1"));
  // If storage dropped the latitude, payload and row would both lack it and still be equal, so the
  // number itself is checked too.
  EXPECT_EQ(payload->lat, 53.8201);
}

TEST_F(StoredMediaJson, AnalysisAndValidationTextsGoThroughTheDatabase) {
  add(photo("p1", "t1"));
  const AnalysisResult result = full_result();
  ASSERT_TRUE(
      save_media_analysis_row(*db_, {"a1", "p1", "combined", serialize_analysis_result(result), "c", "u"}));
  // The save succeeds although profile is a number and success is missing; the bad text only
  // matters when it is read back.
  ASSERT_TRUE(save_media_analysis_row(*db_, {"a2", "p1", "combined", R"({"profile":5})", "c", "u"}));
  auto stored = list_media_analysis(*db_, "p1", std::nullopt);
  ASSERT_TRUE(stored && stored->size() == 2);
  // The expected record is picked by id, so the test does not depend on the order in which the
  // rows are returned.
  for (const MediaAnalysisRow& row : *stored) {
    EXPECT_EQ(stored_analysis_result(row.analysis_data), row.id == "a1" ? result : AnalysisResult{})
        << row.id;
  }

  // Pairs the writer with the reader, and the same pair goes to both the insert and the load
  // below.
  const TextListJson issues{text_list_to_json, text_list_from_json};
  ValidationResult validation{.id = "v1",
                              .photo_id = "p1",
                              .job_id = "job-1",
                              .phase = "pre_install",
                              .validation_status = "rejected",
                              .confidence = 0.5,
                              .issues = {"tilted", "dark, \"very\""},
                              .validated_at = "then",
                              .validated_by = "office"};
  ASSERT_TRUE(insert_validation_result(*db_, "t1", validation, issues));
  // Reads the raw column, because a round trip alone would also pass if writer and reader agreed
  // on some other format.
  EXPECT_EQ(scalar("SELECT issues FROM validation_results"), R"(["tilted","dark, \"very\""])");
  EXPECT_EQ(**load_photo_validation(*db_, "t1", "p1", issues), validation);
}

}  // namespace
}  // namespace solvaro::testing
