/*
 * Pins the exact JSON text of the survey results by comparing to_text output with literal strings,
 * so member order, number form and the writing of missing values all count. Records built by hand
 * go in and whole strings come out; no survey is loaded or replayed. Two ways of writing an absent
 * value meet here: result records and previews write null, while catalogue roofs and layers drop
 * the member.
 */
#include "solvaro/survey/survey_results.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "planfold/codec/display_json.hpp"

namespace solvaro::survey {
namespace {

// Stands for a coordinate or angle that could not be worked out. JSON has no spelling for it, so
// the tests expect null in its place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SurveyResults, EveryMemberIsWrittenAndAbsentOrNonFiniteValuesAreNull) {
  EXPECT_EQ(core::json::to_text(std::vector<SurveySummary>{}), "[]");
  EXPECT_EQ(
      core::json::to_text(
          std::vector<SurveySummary>{{"s1", "Front \"room\"", 12, 3, "draft", std::nullopt,
                                      "2026-12-01T10:00:00+00:00", "2026-12-02T10:00:00.5+00:00"}}),
      R"([{"id":"s1","name":"Front \"room\"","op_count":12,"room_count":3,"status":"draft","job_id":null,)"
      R"("created_at":"2026-12-01T10:00:00+00:00","updated_at":"2026-12-02T10:00:00.5+00:00"}])");

  // A non-finite coordinate turns into null inside its pair, so the point still has two places and
  // y stays second. Only a preview with no value at all becomes a bare null.
  EXPECT_EQ(core::json::to_text(NextWallPreview{{{1.5, kNaN}, {2.5, 3.5}}}), "[[1.5,null],[2.5,3.5]]");
  EXPECT_EQ(core::json::to_text(NextWallPreview{}), "null");
  // Doubles keep a decimal point and even the sign of a negative zero, whereas whole millimetre
  // lengths are written without a point.
  EXPECT_EQ(
      core::json::to_text(std::optional<SlidePreview>{SlidePreview{{{0.0, 0.0}, {4.0, -0.0}}, {4000, 0}}}),
      R"({"ring":[[0.0,0.0],[4.0,-0.0]],"lengths_mm":[4000,0]})");

  // Wall index 0 is written as a plain number and off_mm keeps its sign, so a hit at -15 stays
  // distinct from one at 15.
  EXPECT_EQ(
      core::json::to_text(std::optional<planfold::WallHit>{planfold::WallHit{"r1", 0, 1200, 3400, -15}}),
      R"({"room_id":"r1","wall_idx":0,"along_mm":1200,"wall_length_mm":3400,"off_mm":-15})");
  EXPECT_EQ(core::json::to_text(std::optional<planfold::WallHit>{}), "null");

  EXPECT_EQ(core::json::to_text(ArchetypeInfo{"semi", "Semi-detached", false, "one side"}),
            R"({"id":"semi","label":"Semi-detached","is_flat":false,"attachment":"one side"})");
  EXPECT_EQ(core::json::to_text(FixtureKindInfo{"sink", "Sink", 600, 500, 900, 0, true}),
            R"({"id":"sink","title":"Sink","width_mm":600,"depth_mm":500,"height_mm":900,"elevation_mm":0,)"
            R"("kitchen":true})");
}

// Catalogue roofs and layers name only what the template gives: an absent
// member is left out, not written as null.
TEST(SurveyResults, CatalogueRecordsLeaveOutWhatTheTemplateDoesNotGive) {
  // The empty ceiling_layers list is filled further down. Of the roof's members only covering and
  // pitch_deg are set, and only those two may appear in the text.
  RoofTemplateInfo roof{"slate", "Slate pitched", "pre-1919", "UK", "grey slates", "check the felt"};
  roof.roof.covering = "slate";
  roof.roof.pitch_deg = 40.0;
  roof.ceiling_layers = {planfold::Layer{.material = "plasterboard", .thickness_mm = 12}};
  EXPECT_EQ(
      core::json::to_text(roof),
      R"({"id":"slate","label":"Slate pitched","era":"pre-1919","region":"UK","identify":"grey slates",)"
      R"("caution":"check the felt","roof":{"covering":"slate","pitch_deg":40.0},)"
      R"("ceiling_layers":[{"material":"plasterboard","thickness_mm":12,"proposed":false}]})");

  // An empty caution is still written as "", since only absent members are left out. The layer's
  // note appears here because it is set; the plasterboard layer above has none and shows no note
  // key, yet both write proposed as false.
  WallTemplateInfo wall{"cavity", "Cavity", "1930-1990", "UK", "stretcher bond", "", 275, {}};
  wall.layers = {planfold::Layer{.material = "brick", .thickness_mm = 102, .note = "outer leaf"}};
  EXPECT_EQ(core::json::to_text(wall),
            R"({"id":"cavity","label":"Cavity","era":"1930-1990","region":"UK","identify":"stretcher bond",)"
            R"("caution":"","thickness_mm":275,"layers":[{"material":"brick","thickness_mm":102,)"
            R"("proposed":false,"note":"outer leaf"}]})");
}

TEST(SurveyResults, RunPreviewFixtureWritesAgainstWallZeroAndNoneApart) {
  // Every member gets a value that can be told apart in the text where possible, and label_deg is
  // NaN to show that it alone becomes null.
  planfold::FixtureDisplay shown{.fixture_id = "f1",
                                 .kind = "sink",
                                 .title = "Sink",
                                 .outline = {{{0, 0}, {0.6, 0}, {0.6, 0.5}, {0, 0.5}}},
                                 .centre = {0.3, 0.25},
                                 .label_at = {0.3, 0.25},
                                 .label_deg = kNaN,
                                 .width_mm = 600,
                                 .depth_mm = 500,
                                 .height_mm = 900,
                                 .height_stated = false,
                                 .elevation_mm = 0,
                                 .elevation_stated = true,
                                 .rotation_deg = 90.0,
                                 .dashed = false,
                                 .against_wall = 0};
  EXPECT_EQ(
      core::json::to_text(shown),
      R"({"fixture_id":"f1","kind":"sink","title":"Sink","outline":[[0.0,0.0],[0.6,0.0],[0.6,0.5],[0.0,0.5]],)"
      R"("centre":[0.3,0.25],"label_at":[0.3,0.25],"label_deg":null,"width_mm":600,"depth_mm":500,)"
      R"("height_mm":900,"height_stated":false,"elevation_mm":0,"elevation_stated":true,)"
      R"("rotation_deg":90.0,"dashed":false,"against_wall":0})");
  // Wall 0 is a real wall, so a writer that tested the index for truth instead of presence would
  // give null in both cases. Clearing the member must change only this last key.
  shown.against_wall.reset();
  EXPECT_TRUE(core::json::to_text(shown).ends_with(R"("dashed":false,"against_wall":null})"));
}

}  // namespace
}  // namespace solvaro::survey
