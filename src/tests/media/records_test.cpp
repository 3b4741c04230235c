// Each media record's field table read from text and from a parsed value:
// which members are required, which may be left off an array's end, their
// kinds and widths, and the record names the messages carry. "ok " and the
// compact text of what was read also checks the written form.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/tests/json/record_outcome.hpp"
#include "core/json/command_args.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/approval_status.hpp"
#include "solvaro/media/media_file.hpp"
#include "solvaro/media/media_filter.hpp"
#include "solvaro/media/media_upload_input.hpp"
#include "solvaro/media/phase_manifest.hpp"
#include "solvaro/media/quality_status.hpp"

namespace solvaro {
namespace {

using core::json::test_support::Case;
using core::json::test_support::kBoth;
using core::json::test_support::kText;
using core::json::test_support::kValue;
using core::json::test_support::outcome_of;

// Turns the record name held in a Case into the reader to run, so one parameterised test can serve
// records of different types. A name missing here makes at() throw and the case fail, so a new
// record needs its entry before its cases can pass. A key need not be a type name: "DetectedObject
// list" reads a vector of DetectedObject.
const std::map<std::string, core::json::test_support::OutcomeOf> kReaders = {
    {"MediaFile", outcome_of<MediaFile>},
    {"MediaUploadInput", outcome_of<MediaUploadInput>},
    {"MediaFilter", outcome_of<MediaFilter>},
    {"QualityAssessment", outcome_of<QualityAssessment>},
    {"RelevanceAssessment", outcome_of<RelevanceAssessment>},
    {"OverlayMetadata", outcome_of<OverlayMetadata>},
    {"DetectedObject", outcome_of<DetectedObject>},
    {"SegmentedObject", outcome_of<SegmentedObject>},
    {"DetectedObject list", outcome_of<std::vector<DetectedObject>>},
    {"AnalysisResult", outcome_of<AnalysisResult>},
    {"ManifestPhotoEntry", outcome_of<ManifestPhotoEntry>},
    {"ManifestDetectedObject", outcome_of<ManifestDetectedObject>},
    {"PhaseManifest", outcome_of<PhaseManifest>},
    {"QualityStatus", outcome_of<QualityStatus>},
    {"ApprovalStatus", outcome_of<ApprovalStatus>},
};

// Holds no state; each instantiation below adds its own cases to the same test. Failures listed
// under kText spell out the line and column, while those under kValue and kBoth leave the position
// off, since a parsed value has none to report.
class MediaRecords : public testing::TestWithParam<Case> {};

TEST_P(MediaRecords, ReadAsTheirFieldTablesSay) {
  const Case& c = GetParam();
  // Which fault is met first depends on the source. Text is read in its written order, a parsed
  // value in the order of its keys: {"issues":"none","is_acceptable":"yes"} fails on `issues` as
  // text but on `is_acceptable` as a value, because "is_" sorts before "iss". An input with two
  // values of the wrong kind therefore needs a case tied to one source, not kBoth.
  core::json::test_support::expect_outcome(kReaders.at(c.record), c.source, c.input, c.expected);
}

// Expects members already joined by commas, as members() returns them; an empty string makes {}.
std::string object(const std::string& members) {
  return "{" + members + "}";
}
// Elements are JSON text and go in unchanged, so a string must bring its own quotes, and one
// element may hold several values separated by commas, as result_array() makes use of.
std::string array(const std::vector<std::string>& elements) {
  std::string out = "[";
  // The comma goes before each element but the first, so {"1","2"} becomes [1,2] and an empty list
  // becomes [].
  for (std::size_t i = 0; i < elements.size(); ++i) out += (i ? "," : "") + elements[i];
  return out + "]";
}
// Members "key":value joined by commas; `changes` replaces values by key, and
// an empty replacement leaves the member out.
using Members = std::vector<std::pair<std::string, std::string>>;
// The result has no braces, so a case can put more members before or after it and then call
// object(). A change whose key is not in `all` does nothing: this function can replace or drop
// members but not add them, which is why cases that need an extra member splice it into the text.
std::string members(const Members& all, const Members& changes = {}) {
  std::string out;
  for (const auto& [key, value] : all) {
    // A copy, because `all` is usually one of the shared constant tables and must stay as it is
    // for the next case.
    std::string v = value;
    for (const auto& [changed, to] : changes) {
      // The loop goes on after a match, so if a key is given twice in `changes` the last
      // replacement wins.
      if (changed == key) v = to;
    }
    // Empty means the member is left out altogether, which is not the same as the text null. Cases
    // use the first to provoke a missing field and the second to provoke a wrong type.
    if (v.empty()) continue;
    // The comma depends on what has been written so far, not on the position in the table. With
    // members a and b and a dropped, the result is "b":2 without a leading comma.
    out += (out.empty() ? "\"" : ",\"") + key + "\":" + v;
  }
  return out;
}

// An array of n elements that are null apart from the first. nulls(3, "\"photo\"") gives
// ["photo",null,null]. It suits records whose first value is required and whose others may be
// null, and it lets the array length be varied without spelling out every value.
std::string nulls(std::size_t n, const std::string& first = "null") {
  std::vector<std::string> elements(n, "null");
  // With n at 0 there is no first element to replace; the guard leaves the array empty.
  if (n > 0) elements[0] = first;
  return array(elements);
}

// ---- MediaFile -------------------------------------------------------------

const Members kFileMembers = {{"id", R"("m1")"},
                              {"tenant_id", R"("t1")"},
                              {"user_id", R"("u1")"},
                              {"filename", R"("a.jpg")"},
                              {"original_filename", R"("IMG_1.jpg")"},
                              {"file_type", R"("photo")"},
                              {"mime_type", R"("image/jpeg")"},
                              {"file_size", "2048"},
                              {"file_path", R"("t1/a.jpg")"},
                              {"is_favorite", "false"},
                              {"quality_status", R"("pending")"},
                              {"created_at", R"("c")"},
                              {"updated_at", R"("u")"}};
// These thirteen members are the ones a MediaFile object cannot do without. Constants in one file
// are initialised from top to bottom, so this must stay below kFileMembers and above the cases
// that use it.
const std::string kFileRequired = members(kFileMembers);
// The text starts with its brace, so cases call replace(1, 0, ...) on it to insert a member right
// after that brace.
std::string file_with(const Members& changes) {
  return object(members(kFileMembers, changes));
}

// What a MediaFile made from kFileMembers looks like when written back. Members come out in table
// order whatever order they were read in, and absent optional ones come out as null. `lat` is
// given as text because a double is written with its fraction: an input of 52 must come back as
// 52.0.
std::string file_written(const std::string& lat = "null") {
  return R"(ok {"id":"m1","tenant_id":"t1","user_id":"u1","filename":"a.jpg","original_filename":"IMG_1.jpg",)"
         R"("file_type":"photo","mime_type":"image/jpeg","file_size":2048,"file_path":"t1/a.jpg",)"
         R"("thumbnail_path":null,"title":null,"description":null,"tags":null,"job_id":null,"phase":null,)"
         R"("location":null,"is_favorite":false,"quality_status":"pending","created_at":"c","updated_at":"u",)"
         R"("cloud_filename":null,"cloud_url":null,"lat":)" +
         lat +
         R"(,"long":null,"heading":null,"altitude_m":null,"accuracy_m":null,"heading_accuracy":null,)"
         R"("manifest_path":null,"uploaded_at":null,"captured_at":null})";
}

// The first n values of the record in array form, optional ones null.
std::string file_array(std::size_t n) {
  // The twenty values an array must hold, in the order file_written() shows them. Nine of them
  // stand for the required members that come after or between optional ones, which is why nulls
  // are needed to keep each value in its place.
  std::vector<std::string> values = {R"("m1")",
                                     R"("t1")",
                                     R"("u1")",
                                     R"("a.jpg")",
                                     R"("IMG_1.jpg")",
                                     R"("photo")",
                                     R"("image/jpeg")",
                                     "2048",
                                     R"("t1/a.jpg")",
                                     "null",
                                     "null",
                                     "null",
                                     "null",
                                     "null",
                                     "null",
                                     "null",
                                     "false",
                                     R"("pending")",
                                     R"("c")",
                                     R"("u")"};
  // Cuts the list to n when n is below twenty; above that the loop pads it with nulls. The value
  // added at index 22 is 52 because that is the place of `lat`, so a reader that was off by one
  // place would put it in another member. file_array(31) thus reads back with a latitude of 52.0,
  // while file_array(20) stops before it and leaves it null.
  values.resize(n < values.size() ? n : values.size());
  while (values.size() < n) values.push_back(values.size() == 22 ? "52" : "null");
  // With n at 32 the text runs one value past the record. A text reader stops after the 31st
  // value, so the expected column is the length of file_array(31), whose last character is the
  // bracket, plus one: the start of the extra value.
  return array(values);
}

// Unknown members are ignored, even when repeated, but a known one may not appear twice. When
// several required members are missing, the first in table order is named: without `file_path` and
// `updated_at` the message says `file_path`. Names must match in case, so "Id" does not stand in
// for `id`. `file_size` takes negative numbers but not 2048.0, and 9223372036854775808 is one
// above the largest i64. In the duplicate case, column 21 is the closing quote of the second
// "title". For 19 values the column is that of the closing bracket.
INSTANTIATE_TEST_SUITE_P(
    MediaFile, MediaRecords,
    testing::Values(
        Case{"MediaFile", kText, "{}", "missing field `id` at line 1 column 2"},
        Case{"MediaFile", kBoth, object(kFileRequired), file_written()},
        Case{"MediaFile", kBoth,
             object(kFileRequired + R"(,"sync_status":"pending","upload_refused":null,"x":1,"x":2)"),
             file_written()},
        Case{"MediaFile", kBoth, file_with({{"id", "null"}}), "invalid type: null, expected a string"},
        Case{"MediaFile", kBoth, file_with({{"file_path", ""}, {"updated_at", ""}}),
             "missing field `file_path`"},
        Case{"MediaFile", kBoth, file_with({{"id", ""}}).replace(1, 0, R"("Id":"m1",)"),
             "missing field `id`"},
        Case{"MediaFile", kBoth, file_with({{"file_size", ""}}).replace(1, 0, R"("fileSize":1,)"),
             "missing field `file_size`"},
        Case{"MediaFile", kBoth, file_with({{"is_favorite", ""}}), "missing field `is_favorite`"},
        Case{"MediaFile", kBoth, file_with({{"is_favorite", "0"}}),
             "invalid type: integer `0`, expected a boolean"},
        Case{"MediaFile", kBoth, file_with({{"file_size", "2048.0"}}),
             "invalid type: floating point `2048.0`, expected i64"},
        Case{"MediaFile", kBoth, file_with({{"file_size", "9223372036854775808"}}),
             "invalid value: integer `9223372036854775808`, expected i64"},
        Case{"MediaFile", kBoth, file_with({{"file_size", "-1"}}),
             file_written().replace(file_written().find("2048"), 4, "-1")},
        Case{"MediaFile", kBoth, object(R"("tags":["a","b"],)" + kFileRequired),
             "invalid type: sequence, expected a string"},
        Case{"MediaFile", kValue, object(kFileRequired + R"(,"lat":52)"), file_written("52.0")},
        // The duplicate is refused at its key, before its value is read.
        Case{"MediaFile", kText, object(R"("title":null,"title":"x",)" + kFileRequired),
             "duplicate field `title` at line 1 column 21"},
        Case{"MediaFile", kText, "null", "invalid type: null, expected struct MediaFile at line 1 column 4"},
        // Array form: the first 20 values must be there, the other 11 may be left off.
        Case{"MediaFile", kBoth, file_array(31), file_written("52.0")},
        Case{"MediaFile", kBoth, file_array(20), file_written()},
        Case{"MediaFile", kText, file_array(19),
             "invalid length 19, expected struct MediaFile with 31 elements at line 1 column " +
                 std::to_string(file_array(19).size())},
        Case{"MediaFile", kBoth, "[]", "invalid length 0, expected struct MediaFile with 31 elements"},
        Case{"MediaFile", kText, file_array(32),
             "trailing characters at line 1 column " + std::to_string(file_array(31).size() + 1)}));

// ---- MediaUploadInput and MediaFilter (command arguments) -------------------

const std::string kInputPhoto =
    R"(ok {"file_type":"photo","title":null,"description":null,"tags":null,"job_id":null,"phase":null,)"
    R"("location":null,"lat":null,"long":null,"heading":null,"altitude_m":null,"accuracy_m":null,)"
    R"("heading_accuracy":null,"installation_type":null,"cloud_filename":null,"captured_at":null})";

// The length in an error is the index of the first place that may not be left off, not always the
// array's own length. Places 10 to 12 (`altitude_m`, `accuracy_m`, `heading_accuracy`) may be
// absent, so ten values get past them and fail at `installation_type` with "invalid length 13".
// Eight values fail at `long` with 8, and fourteen at `cloud_filename` with 14. Fifteen pass
// because `captured_at` may be absent too. With a bad `title` and a bad `lat`, `lat` is reported
// because it sorts first. A misspelt "lon" is ignored, and empty strings are accepted.
INSTANTIATE_TEST_SUITE_P(
    MediaUploadInput, MediaRecords,
    testing::Values(
        Case{"MediaUploadInput", kValue, R"({"file_type":"photo"})", kInputPhoto},
        Case{"MediaUploadInput", kValue,
             R"({"file_type":"compliance","title":"Camera","description":null,"tags":null,)"
             R"("captured_at":"2025-01-01T10:00:00.000Z","job_id":"J1","phase":"pre_install",)"
             R"("location":"51.5, -0.1","lat":51.5,"long":-0.1,"heading":null,"altitude_m":12,)"
             R"("accuracy_m":4.5,"heading_accuracy":null})",
             R"(ok {"file_type":"compliance","title":"Camera","description":null,"tags":null,"job_id":"J1",)"
             R"("phase":"pre_install","location":"51.5, -0.1","lat":51.5,"long":-0.1,"heading":null,)"
             R"("altitude_m":12.0,"accuracy_m":4.5,"heading_accuracy":null,"installation_type":null,)"
             R"("cloud_filename":null,"captured_at":"2025-01-01T10:00:00.000Z"})"},
        Case{"MediaUploadInput", kValue, R"({"title":"x"})", "missing field `file_type`"},
        Case{"MediaUploadInput", kValue, R"({"file_type":null})", "invalid type: null, expected a string"},
        Case{"MediaUploadInput", kValue, R"({"file_type":"photo","lon":-0.1})", kInputPhoto},
        Case{"MediaUploadInput", kValue, R"({"file_type":"photo","title":5,"lat":"north"})",
             R"(invalid type: string "north", expected f64)"},
        Case{"MediaUploadInput", kValue, R"({"file_type":"photo","tags":["a",1]})",
             "invalid type: integer `1`, expected a string"},
        Case{"MediaUploadInput", kValue, R"({"file_type":"","title":" "})",
             R"(ok {"file_type":"","title":" ",)" + kInputPhoto.substr(kInputPhoto.find("\"description\""))},
        Case{"MediaUploadInput", kValue, nulls(16, R"("photo")"), kInputPhoto},
        Case{"MediaUploadInput", kValue, nulls(15, R"("photo")"), kInputPhoto},
        Case{"MediaUploadInput", kValue, nulls(14, R"("photo")"),
             "invalid length 14, expected struct MediaUploadInput with 16 elements"},
        Case{"MediaUploadInput", kValue, nulls(10, R"("photo")"),
             "invalid length 13, expected struct MediaUploadInput with 16 elements"},
        Case{"MediaUploadInput", kValue, nulls(8, R"("photo")"),
             "invalid length 8, expected struct MediaUploadInput with 16 elements"},
        Case{"MediaUploadInput", kValue, nulls(17, R"("photo")"),
             "invalid length 17, expected fewer elements in array"}));

// The outcome of a filter that asks for nothing: seven nulls. An empty object and an array of
// seven nulls must both end here.
const std::string kFilterNone =
    R"(ok {"file_type":null,"job_id":null,"unassigned_only":null,"favorites_only":null,"search":null,)"
    R"("limit":null,"offset":null})";

// An empty object is a valid filter, while null in its place is refused. `limit` and `offset` are
// i32: -2147483648 is accepted, 2147483648 is one too large, and 50.0 is refused although its
// value is whole. The reader does not reject negative numbers, so code that uses a filter must
// expect them. In array form `unassigned_only` at index 2 may be absent, so two values get past it
// and fail at `favorites_only` with "invalid length 3"; one value fails at `job_id` with 1, and
// six fail at `offset` with 6.
INSTANTIATE_TEST_SUITE_P(
    MediaFilter, MediaRecords,
    testing::Values(
        Case{"MediaFilter", kValue, "{}", kFilterNone},
        Case{
            "MediaFilter", kValue,
            R"({"file_type":null,"favorites_only":false,"job_id":null,"search":null,"limit":50,"offset":null})",
            R"(ok {"file_type":null,"job_id":null,"unassigned_only":null,"favorites_only":false,"search":null,)"
            R"("limit":50,"offset":null})"},
        Case{"MediaFilter", kValue, R"({"limit":2147483648})",
             "invalid value: integer `2147483648`, expected i32"},
        Case{
            "MediaFilter", kValue, R"({"limit":-1,"offset":-2147483648})",
            R"(ok {"file_type":null,"job_id":null,"unassigned_only":null,"favorites_only":null,"search":null,)"
            R"("limit":-1,"offset":-2147483648})"},
        Case{"MediaFilter", kValue, R"({"limit":50.0})", "invalid type: floating point `50.0`, expected i32"},
        Case{"MediaFilter", kValue, R"({"search":5,"favorites_only":"true"})",
             R"(invalid type: string "true", expected a boolean)"},
        Case{"MediaFilter", kValue, "null", "invalid type: null, expected struct MediaFilter"},
        Case{"MediaFilter", kValue, nulls(1),
             "invalid length 1, expected struct MediaFilter with 7 elements"},
        Case{"MediaFilter", kValue, nulls(2),
             "invalid length 3, expected struct MediaFilter with 7 elements"},
        Case{"MediaFilter", kValue, nulls(6),
             "invalid length 6, expected struct MediaFilter with 7 elements"},
        Case{"MediaFilter", kValue, nulls(7), kFilterNone},
        Case{"MediaFilter", kValue, nulls(8), "invalid length 8, expected fewer elements in array"}));

// ---- Assessments, overlay and objects ---------------------------------------

INSTANTIATE_TEST_SUITE_P(
    Assessments, MediaRecords,
    testing::Values(
        Case{
            "QualityAssessment", kBoth,
            R"({"is_acceptable":false,"issues":["blurred","dark"],"reason":"Too dark","note":{"x":[1,null]}})",
            R"(ok {"is_acceptable":false,"issues":["blurred","dark"],"reason":"Too dark"})"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"issues":[],"reason":""})",
             R"(ok {"is_acceptable":true,"issues":[],"reason":""})"},
        Case{"QualityAssessment", kBoth, R"({"is_acceptable":true,"reason":""})", "missing field `issues`"},
        Case{"QualityAssessment", kText, R"({"is_acceptable":true,"issues":[]})",
             "missing field `reason` at line 1 column 34"},
        Case{"QualityAssessment", kValue, R"({"issues":"none","is_acceptable":"yes"})",
             R"(invalid type: string "yes", expected a boolean)"},
        Case{"QualityAssessment", kText, R"({"issues":"none","is_acceptable":"yes"})",
             R"(invalid type: string "none", expected a sequence at line 1 column 16)"},
        Case{"QualityAssessment", kBoth, R"([true,[]])",
             "invalid length 2, expected struct QualityAssessment with 3 elements"},
        Case{"QualityAssessment", kValue, R"([true,[],"ok",4])",
             "invalid length 4, expected fewer elements in array"},
        Case{
            "RelevanceAssessment", kBoth,
            R"({"is_relevant":true,"phase_applicable":true,"expected_equipment":["inverter"],)"
            R"("found_equipment":["inverter"],"missing_equipment":[],"reason":"Inverter visible","confidence":0.9})",
            R"(ok {"is_relevant":true,"phase_applicable":true,"expected_equipment":["inverter"],)"
            R"("found_equipment":["inverter"],"missing_equipment":[],"reason":"Inverter visible"})"},
        Case{"RelevanceAssessment", kBoth, R"({"reason":"x"})", "missing field `is_relevant`"},
        Case{
            "RelevanceAssessment", kBoth,
            R"({"is_relevant":true,"phase_applicable":false,"expected_equipment":[],"found_equipment":[],"reason":"x"})",
            "missing field `missing_equipment`"},
        Case{"RelevanceAssessment", kBoth, R"({"found_equipment":["panel",null]})",
             "invalid type: null, expected a string"},
        Case{"RelevanceAssessment", kBoth, R"([true,false,[],[],[]])",
             "invalid length 5, expected struct RelevanceAssessment with 6 elements"},
        Case{"RelevanceAssessment", kValue, R"([true,false,[],[],[],"x",1])",
             "invalid length 7, expected fewer elements in array"}));

// The outcome when `has_overlay`, the one required member, is all that is given. It comes last in
// the table, which matters for the array form: nine values reach every other member and still
// fail.
const std::string kNoOverlay =
    R"(ok {"address":null,"postcode":null,"latitude":null,"longitude":null,"gps_accuracy":null,)"
    R"("altitude":null,"compass":null,"installer_name":null,"timestamp":null,"has_overlay":false})";

// Numbers given as whole are taken for doubles and written with a fraction: a longitude of -1
// becomes -1.0 and a confidence of 1 becomes 1.0. The box entries are i32, so 0.5 and 2147483648
// are refused, but their count is not checked: none and five are both accepted, and code using a
// box must check its length first. An optional member may be left out of an object yet not out of
// an array: ["a",[]] is too short for a SegmentedObject although `mask` may be null. A list fails
// as a whole when one of its objects lacks a label.
INSTANTIATE_TEST_SUITE_P(
    OverlayAndObjects, MediaRecords,
    testing::Values(
        Case{"OverlayMetadata", kBoth, R"({"has_overlay":false})", kNoOverlay},
        Case{"OverlayMetadata", kBoth, R"({"address":"1 Mill Lane","latitude":51})",
             "missing field `has_overlay`"},
        Case{"OverlayMetadata", kBoth, R"({"has_overlay":null})", "invalid type: null, expected a boolean"},
        Case{"OverlayMetadata", kBoth, R"({"has_overlay":true,"latitude":"51"})",
             R"(invalid type: string "51", expected f64)"},
        Case{"OverlayMetadata", kBoth, R"({"has_overlay":true,"gps_accuracy":3})",
             "invalid type: integer `3`, expected a string"},
        Case{"OverlayMetadata", kBoth, R"([null,null,50.5,-1,null,null,null,null,null,true])",
             R"(ok {"address":null,"postcode":null,"latitude":50.5,"longitude":-1.0,"gps_accuracy":null,)"
             R"("altitude":null,"compass":null,"installer_name":null,"timestamp":null,"has_overlay":true})"},
        Case{"OverlayMetadata", kBoth, nulls(9),
             "invalid length 9, expected struct OverlayMetadata with 10 elements"},
        Case{"OverlayMetadata", kValue, R"([null,null,null,null,null,null,null,null,null,true,null])",
             "invalid length 11, expected fewer elements in array"},
        Case{"DetectedObject", kBoth, R"({"box_2d":[1,2,3,4],"label":"inverter"})",
             R"(ok {"label":"inverter","confidence":null,"box_2d":[1,2,3,4]})"},
        Case{"DetectedObject", kBoth, R"({"label":"a","confidence":1,"box_2d":[]})",
             R"(ok {"label":"a","confidence":1.0,"box_2d":[]})"},
        Case{"DetectedObject", kBoth, R"({"label":"a","box_2d":[-2147483648,0,7,1000,5]})",
             R"(ok {"label":"a","confidence":null,"box_2d":[-2147483648,0,7,1000,5]})"},
        Case{"DetectedObject", kBoth, R"({"box_2d":[1,2,3,4]})", "missing field `label`"},
        Case{"DetectedObject", kBoth, R"({"label":"a"})", "missing field `box_2d`"},
        Case{"DetectedObject", kBoth, "{}", "missing field `label`"},
        Case{"DetectedObject", kBoth, R"({"label":"a","box_2d":[0.5]})",
             "invalid type: floating point `0.5`, expected i32"},
        Case{"DetectedObject", kBoth, R"({"label":"a","box_2d":[2147483648]})",
             "invalid value: integer `2147483648`, expected i32"},
        Case{"DetectedObject", kBoth, R"({"label":"a","box_2d":null})",
             "invalid type: null, expected a sequence"},
        Case{"DetectedObject", kValue, R"({"label":5,"box_2d":"x"})",
             R"(invalid type: string "x", expected a sequence)"},
        Case{"DetectedObject", kBoth, R"(["a",0.8,[1,2,3,4]])",
             R"(ok {"label":"a","confidence":0.8,"box_2d":[1,2,3,4]})"},
        Case{"DetectedObject", kBoth, R"(["a",0.8])",
             "invalid length 2, expected struct DetectedObject with 3 elements"},
        Case{"DetectedObject", kText, "5",
             "invalid type: integer `5`, expected struct DetectedObject at line 1 column 1"},
        Case{"SegmentedObject", kBoth, R"(["a",[1,2,3,4],null])",
             R"(ok {"label":"a","box_2d":[1,2,3,4],"mask":null})"},
        Case{"SegmentedObject", kBoth, R"({"label":"a","box_2d":[],"mask":""})",
             R"(ok {"label":"a","box_2d":[],"mask":""})"},
        Case{"SegmentedObject", kBoth, R"({"Label":"a","box_2d":[]})", "missing field `label`"},
        Case{"SegmentedObject", kBoth, R"(["a",[]])",
             "invalid length 2, expected struct SegmentedObject with 3 elements"},
        Case{"DetectedObject list", kBoth, "[]", "ok []"},
        Case{"DetectedObject list", kBoth, R"([{"label":"a","box_2d":[]},{"box_2d":[]}])",
             "missing field `label`"}));

// ---- AnalysisResult --------------------------------------------------------

const std::string kBareResult =
    R"(ok {"profile":"p","success":true,"error":null,"suggested_file_type":null,"caption":null,)"
    R"("suggested_tags":null,"extracted_text":null,"detected_objects":null,"segmented_objects":null,)"
    R"("image_width":null,"image_height":null,"raw_response":null,"quality_assessment":null,)"
    R"("relevance_assessment":null,"overlay_metadata":null,"model_used":null})";

// Puts further members after the two required ones. The argument must not be empty, since the
// comma before it is always written and would leave invalid JSON.
std::string result_with(const std::string& members) {
  return R"({"profile":"p","success":true,)" + members + "}";
}
// An array of n values: "p", true and nulls.
std::string result_array(std::size_t n) {
  // The first element carries two values, so one fewer null is asked for: result_array(3) is
  // nulls(2, ...), which gives ["p",true,null]. n must be at least 2; with 0 the subtraction would
  // wrap around to a huge count.
  return nulls(n - 1, R"("p",true)");
}

INSTANTIATE_TEST_SUITE_P(
    AnalysisResult, MediaRecords,
    testing::Values(
        Case{"AnalysisResult", kBoth, R"({"success":true,"profile":"p"})", kBareResult},
        Case{"AnalysisResult", kBoth, "{}", "missing field `profile`"},
        Case{"AnalysisResult", kBoth, R"({"profile":"p"})", "missing field `success`"},
        Case{"AnalysisResult", kBoth, R"({"profile":null,"success":true})",
             "invalid type: null, expected a string"},
        Case{"AnalysisResult", kBoth, R"({"profile":"p","success":"true"})",
             R"(invalid type: string "true", expected a boolean)"},
        Case{
            "AnalysisResult", kBoth,
            result_with(
                R"("detected_objects":null,"segmented_objects":null,"suggested_tags":null,)"
                R"("quality_assessment":null,"relevance_assessment":null,"overlay_metadata":null,"caption":null)"),
            kBareResult},
        Case{"AnalysisResult", kBoth,
             result_with(
                 R"("suggested_tags":[],"detected_objects":[],"segmented_objects":[],"extra":{"a":[1]})"),
             R"(ok {"profile":"p","success":true,"error":null,"suggested_file_type":null,"caption":null,)"
             R"("suggested_tags":[],"extracted_text":null,"detected_objects":[],"segmented_objects":[],)"
             R"("image_width":null,"image_height":null,"raw_response":null,"quality_assessment":null,)"
             R"("relevance_assessment":null,"overlay_metadata":null,"model_used":null})"},
        Case{
            "AnalysisResult", kBoth, result_with(R"("image_width":4294967295,"image_height":1920)"),
            R"(ok {"profile":"p","success":true,"error":null,"suggested_file_type":null,"caption":null,)"
            R"("suggested_tags":null,"extracted_text":null,"detected_objects":null,"segmented_objects":null,)"
            R"("image_width":4294967295,"image_height":1920,"raw_response":null,"quality_assessment":null,)"
            R"("relevance_assessment":null,"overlay_metadata":null,"model_used":null})"},
        Case{"AnalysisResult", kBoth, result_with(R"("image_width":-1)"),
             "invalid value: integer `-1`, expected u32"},
        Case{"AnalysisResult", kBoth, result_with(R"("image_width":4294967296)"),
             "invalid value: integer `4294967296`, expected u32"},
        Case{"AnalysisResult", kBoth, result_with(R"("image_height":1920.0)"),
             "invalid type: floating point `1920.0`, expected u32"},
        Case{"AnalysisResult", kBoth, R"({"Profile":"p","success":true})", "missing field `profile`"},
        Case{"AnalysisResult", kBoth, result_with(R"("overlay_metadata":{"address":"x"})"),
             "missing field `has_overlay`"},
        Case{"AnalysisResult", kBoth,
             result_with(R"("detected_objects":[{"label":"a","box_2d":[1]},{"label":"b"}])"),
             "missing field `box_2d`"},
        Case{"AnalysisResult", kBoth, result_with(R"("quality_assessment":{})"),
             "missing field `is_acceptable`"},
        Case{"AnalysisResult", kBoth, result_with(R"("quality_assessment":5)"),
             "invalid type: integer `5`, expected struct QualityAssessment"},
        Case{"AnalysisResult", kBoth, result_with(R"("detected_objects":[{"label":"a","box_2d":[12.5]}])"),
             "invalid type: floating point `12.5`, expected i32"},
        Case{"AnalysisResult", kValue, result_with(R"("error":5,"caption":6)"),
             "invalid type: integer `6`, expected a string"},
        Case{"AnalysisResult", kValue, "null", "invalid type: null, expected struct AnalysisResult"},
        Case{"AnalysisResult", kText, R"({"profile":"p","success":true,"caption":null,"caption":"x"})",
             "duplicate field `caption` at line 1 column 54"},
        // Array form: `model_used` may be left off the end.
        Case{"AnalysisResult", kBoth, result_array(16), kBareResult},
        Case{"AnalysisResult", kBoth, result_array(15), kBareResult},
        Case{"AnalysisResult", kBoth, result_array(14),
             "invalid length 14, expected struct AnalysisResult with 16 elements"},
        Case{"AnalysisResult", kValue, result_array(17),
             "invalid length 17, expected fewer elements in array"}));

// ---- Phase manifest records ------------------------------------------------

const Members kEntryMembers = {
    {"file_id", R"("m1")"},    {"filename", R"("a.jpg")"},       {"original_filename", R"("IMG_1.jpg")"},
    {"file_size", "2048"},     {"mime_type", R"("image/jpeg")"}, {"created_at", R"("c")"},
    {"quality_issues", "[]"},  {"equipment_visible", "[]"},      {"tags", "[]"},
    {"detected_objects", "[]"}};
// The ten members an entry cannot do without. The four lists are among them: an empty list is
// accepted, while a missing list or null is refused.
const std::string kEntryRequired = members(kEntryMembers);
// An empty replacement drops a required member, and two dropped at once show which one is reported
// first.
std::string entry_with(const Members& changes) {
  return object(members(kEntryMembers, changes));
}

// The ten required members as given, and the seventeen optional ones as null, in table order. An
// object that omits the optional members, one that spells them out as null and an array of 27
// values must all end here.
const std::string kBareEntry =
    R"(ok {"file_id":"m1","filename":"a.jpg","cloud_filename":null,"original_filename":"IMG_1.jpg",)"
    R"("file_size":2048,"mime_type":"image/jpeg","created_at":"c","analyzed_at":null,"quality_acceptable":null,)"
    R"("quality_issues":[],"quality_reason":null,"is_relevant":null,"equipment_visible":[],"relevance_reason":null,)"
    R"("caption":null,"tags":[],"detected_objects":[],"overlay_address":null,"overlay_postcode":null,)"
    R"("overlay_latitude":null,"overlay_longitude":null,"overlay_gps_accuracy":null,"overlay_altitude":null,)"
    R"("overlay_compass":null,"overlay_installer":null,"overlay_timestamp":null,"raw_gemini_response":null})";

// Builds the first n values of an entry in array form. Unlike file_array(), it always starts from
// the full record and cuts it down, because an entry has no values that may be left off the end.
std::string entry_array(std::size_t n) {
  // The seventeen values up to `detected_objects`, two to a row in table order. The nulls hold the
  // places of optional members between required ones; the ten remaining members are optional and
  // are filled in by the loop below.
  std::vector<std::string> values = {R"("m1")", R"("a.jpg")",
                                     "null",    R"("IMG_1.jpg")",
                                     "2048",    R"("image/jpeg")",
                                     R"("c")",  "null",
                                     "null",    "[]",
                                     "null",    "null",
                                     "[]",      "null",
                                     "null",    "[]",
                                     "[]"};
  while (values.size() < 27) values.push_back("null");
  // Below 27 this drops values from the end, so 26 loses `raw_gemini_response`. Above 27 it
  // changes nothing and the last loop adds nulls, so 28 has one value too many.
  values.resize(n < 27 ? n : 27);
  while (values.size() < n) values.push_back("null");
  return array(values);
}

// Here the array form must be complete: 26 values fail though the last is optional. A value of the
// wrong type is reported before a missing member, since missing ones are known once all members
// have been read: a numeric `mime_type` wins over absent `tags`. With `file_id` and `tags` both
// absent, `file_id` is named because it comes first in the table. `overlay_altitude` is text, so
// 12.5 is refused. The totals are unsigned, so -1 is refused. The two status types are read from
// bare strings, and an unknown name is answered with the list of allowed ones.
INSTANTIATE_TEST_SUITE_P(
    PhaseManifestRecords, MediaRecords,
    testing::Values(
        Case{"ManifestPhotoEntry", kBoth, object(kEntryRequired), kBareEntry},
        Case{
            "ManifestPhotoEntry", kBoth,
            object(
                kEntryRequired +
                R"(,"cloud_filename":null,"analyzed_at":null,"quality_acceptable":null,"quality_reason":null,)"
                R"("is_relevant":null,"relevance_reason":null,"caption":null,"overlay_address":null,)"
                R"("overlay_postcode":null,"overlay_latitude":null,"overlay_longitude":null,)"
                R"("overlay_gps_accuracy":null,"overlay_altitude":null,"overlay_compass":null,)"
                R"("overlay_installer":null,"overlay_timestamp":null,"raw_gemini_response":null)"),
            kBareEntry},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"tags", ""}}), "missing field `tags`"},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"file_id", ""}, {"tags", ""}}),
             "missing field `file_id`"},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"quality_issues", ""}}),
             "missing field `quality_issues`"},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"mime_type", "5"}, {"tags", ""}}),
             "invalid type: integer `5`, expected a string"},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"tags", "null"}}),
             "invalid type: null, expected a sequence"},
        Case{"ManifestPhotoEntry", kText, object(R"("caption":null,"caption":"x",)" + kEntryRequired),
             "duplicate field `caption` at line 1 column 25"},
        Case{"ManifestPhotoEntry", kBoth, entry_with({{"file_size", "1.0"}}),
             "invalid type: floating point `1.0`, expected i64"},
        Case{"ManifestPhotoEntry", kBoth, object(R"("overlay_altitude":12.5,)" + kEntryRequired),
             "invalid type: floating point `12.5`, expected a string"},
        Case{"ManifestPhotoEntry", kBoth, object(R"("quality_acceptable":"yes",)" + kEntryRequired),
             R"(invalid type: string "yes", expected a boolean)"},
        Case{"ManifestPhotoEntry", kBoth, entry_array(27), kBareEntry},
        Case{"ManifestPhotoEntry", kBoth, entry_array(26),
             "invalid length 26, expected struct ManifestPhotoEntry with 27 elements"},
        Case{"ManifestPhotoEntry", kText, entry_array(28),
             "trailing characters at line 1 column " + std::to_string(entry_array(27).size() + 1)},
        Case{"ManifestDetectedObject", kBoth, R"({"label":"a","box_2d":[1,2,3,4]})",
             R"(ok {"label":"a","confidence":null,"box_2d":[1,2,3,4]})"},
        Case{"ManifestDetectedObject", kBoth, R"({"label":"a","confidence":0.5})", "missing field `box_2d`"},
        Case{"ManifestDetectedObject", kBoth, R"({"label":"a","box_2d":[3000000000]})",
             "invalid value: integer `3000000000`, expected i32"},
        Case{"ManifestDetectedObject", kBoth, R"(["a",0.5])",
             "invalid length 2, expected struct ManifestDetectedObject with 3 elements"},
        Case{
            "PhaseManifest", kBoth,
            R"({"job_id":"J","phase":"p","generated_at":"g","updated_at":"u","tenant_id":"t","total_photos":-1,)"
            R"("photos_passing_quality":0,"photos_relevant":0,"photos":[]})",
            "invalid value: integer `-1`, expected usize"},
        Case{
            "PhaseManifest", kBoth, R"(["J","p","g","u","t",0,0,0,[]])",
            R"(ok {"job_id":"J","phase":"p","generated_at":"g","updated_at":"u","tenant_id":"t","total_photos":0,)"
            R"("photos_passing_quality":0,"photos_relevant":0,"photos":[]})"},
        Case{"PhaseManifest", kBoth, R"(["J","p","g","u","t",0,0,0])",
             "invalid length 8, expected struct PhaseManifest with 9 elements"},
        Case{"PhaseManifest", kBoth, R"({"job_id":"J"})", "missing field `phase`"},
        Case{"QualityStatus", kBoth, R"("synced")",
             "unknown variant `synced`, expected one of `pending`, `analyzing`, `approved`, `rejected`, "
             "`needs_review`"},
        Case{"ApprovalStatus", kBoth, R"("active")",
             "unknown variant `active`, expected one of `pending`, `approved`, `rejected`, `suspended`"}));

// The three record arguments as the commands receive them.
template <class T>
std::string argument(const char* command, const char* key, const std::string& payload) {
  // `payload` is the whole object of arguments, from which arg() takes the one under `key`. The
  // parsed result is dereferenced without a check, so the payload passed in must be valid JSON;
  // the calls below vary its content, not its syntax.
  auto read = core::json::arg<T>(command, key, core::json::Payload(*core::json::parse_payload(payload)));
  // A successful read is reduced to "ok", so these checks cover whether the call is accepted and
  // with what message, not the values that were read.
  return read ? "ok" : read.error().message;
}

// Each message has two parts: a lead that names the argument and the command, and the reason for
// the refusal. Both parts are compared in full, so a change to the wording of either one shows up
// here.
TEST(MediaCommandArguments, RefuseTheCallWithTheReadersMessage) {
  // The key is present but null, so the reader runs and refuses null as a MediaFilter. An empty
  // object would have been accepted as a filter without conditions.
  EXPECT_EQ(argument<MediaFilter>("list_media_files", "filter", R"({"filter":null})"),
            "invalid args `filter` for command `list_media_files`: invalid type: null, expected struct "
            "MediaFilter");
  // Here the key itself is absent, which is answered with a message of its own instead of the null
  // one. The other argument, `sourcePath`, plays no part in it.
  EXPECT_EQ(
      argument<MediaUploadInput>("upload_media_file", "input", R"({"sourcePath":"/tmp/a.jpg"})"),
      "invalid args `input` for command `upload_media_file`: command upload_media_file missing required key "
      "input");
  // A null analysis is refused in the same way as a null filter, with the name of its own record
  // in the message.
  EXPECT_EQ(argument<AnalysisResult>("save_media_analysis", "analysis", R"({"analysis":null})"),
            "invalid args `analysis` for command `save_media_analysis`: invalid type: null, expected struct "
            "AnalysisResult");
  // The fault lies one level down, in the overlay, yet the lead still names the outer argument and
  // the message does not say which nested record lacked the field.
  EXPECT_EQ(argument<AnalysisResult>("save_media_analysis", "analysis",
                                     R"({"analysis":{"profile":"p","success":true,"overlay_metadata":{}}})"),
            "invalid args `analysis` for command `save_media_analysis`: missing field `has_overlay`");
  // The smallest accepted input: `file_type` is the one member an upload needs when it is given as
  // an object.
  EXPECT_EQ(
      argument<MediaUploadInput>("upload_media_file_base64", "input", R"({"input":{"file_type":"photo"}})"),
      "ok");
}

}  // namespace
}  // namespace solvaro
