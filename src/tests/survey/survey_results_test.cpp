#include "solvaro/survey/survey_results.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace solvaro::survey {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SurveyResults, EveryMemberIsWrittenAndAbsentOrNonFiniteValuesAreNull) {
  EXPECT_EQ(core::json::to_text(std::vector<SurveySummary>{}), "[]");
  EXPECT_EQ(
      core::json::to_text(
          std::vector<SurveySummary>{{"s1", "Front \"room\"", 12, 3, "draft", std::nullopt,
                                      "2026-12-01T10:00:00+00:00", "2026-12-02T10:00:00.5+00:00"}}),
      R"([{"id":"s1","name":"Front \"room\"","op_count":12,"room_count":3,"status":"draft","job_id":null,)"
      R"("created_at":"2026-12-01T10:00:00+00:00","updated_at":"2026-12-02T10:00:00.5+00:00"}])");

  EXPECT_EQ(core::json::to_text(NextWallPreview{{{1.5, kNaN}, {2.5, 3.5}}}), "[[1.5,null],[2.5,3.5]]");
  EXPECT_EQ(core::json::to_text(NextWallPreview{}), "null");
  EXPECT_EQ(
      core::json::to_text(std::optional<SlidePreview>{SlidePreview{{{0.0, 0.0}, {4.0, -0.0}}, {4000, 0}}}),
      R"({"ring":[[0.0,0.0],[4.0,-0.0]],"lengths_mm":[4000,0]})");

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

}  // namespace
}  // namespace solvaro::survey
