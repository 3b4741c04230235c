// What lies under a point the user touched: in one room its nearest wall,
// opening and emitter and the fixture under the point, with where a new
// element of a given width would sit on that wall; across a storey, the
// nearest wall of any room.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <string>
#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "planfold/hit.hpp"
#include "planfold/model.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/survey/survey_results.hpp"
#include "solvaro/survey/survey_store.hpp"

namespace solvaro::survey {

// Where a new element would go on the wall that was hit.
struct PlaceAt {
  planfold::Index wall_idx = 0;
  std::int64_t offset_mm = 0;
  PlanPoint from;
  PlanPoint to;
};

struct Hit {
  std::optional<planfold::HitTestWall> wall;
  std::optional<planfold::ElementHit> opening;
  std::optional<planfold::ElementHit> emitter;
  std::optional<planfold::FixtureHit> fixture;
  std::optional<PlaceAt> place;  // only with a width and a wall
};

core::Result<Hit> hit_test_of(const planfold::SurveyModel& model, std::string_view room_id, double x,
                              double y, double within_m, std::optional<std::int64_t> width_mm);

constexpr auto json_record(const PlaceAt*) {
  using core::json::field;
  return core::json::record<PlaceAt>("PlaceHit", field("wall_idx", &PlaceAt::wall_idx),
                                     field("offset_mm", &PlaceAt::offset_mm), field("from", &PlaceAt::from),
                                     field("to", &PlaceAt::to));
}

constexpr auto json_record(const Hit*) {
  using core::json::field;
  return core::json::record<Hit>("Hit", field("wall", &Hit::wall), field("opening", &Hit::opening),
                                 field("emitter", &Hit::emitter), field("fixture", &Hit::fixture),
                                 field("place", &Hit::place).omit_if_none());
}

// ---- Commands --------------------------------------------------------------

// Requests.
struct HitTestArgs {
  std::string survey_id;
  std::string room_id;
  double x;
  double y;
  double within_m;
  std::optional<std::int64_t> width_mm;
};
constexpr auto json_record(const HitTestArgs*) {
  return core::json::record<HitTestArgs>("HitTestArgs", SOLVARO_ARG(HitTestArgs, survey_id),
                                         SOLVARO_ARG(HitTestArgs, room_id), SOLVARO_ARG(HitTestArgs, x),
                                         SOLVARO_ARG(HitTestArgs, y), SOLVARO_ARG(HitTestArgs, within_m),
                                         SOLVARO_ARG(HitTestArgs, width_mm));
}
struct HitWallArgs {
  std::string survey_id;
  double x;
  double y;
  double within_m;
  std::int32_t storey;
};
constexpr auto json_record(const HitWallArgs*) {
  return core::json::record<HitWallArgs>(
      "HitWallArgs", SOLVARO_ARG(HitWallArgs, survey_id), SOLVARO_ARG(HitWallArgs, x),
      SOLVARO_ARG(HitWallArgs, y), SOLVARO_ARG(HitWallArgs, within_m), SOLVARO_ARG(HitWallArgs, storey));
}

core::Result<Hit> survey_hit_test(SurveyStore& store, const HitTestArgs& args);
core::Result<std::optional<planfold::WallHit>> survey_hit_wall(SurveyStore& store, const HitWallArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::survey

namespace planfold {

constexpr auto json_record(const HitTestWall*) {
  using core::json::field;
  return core::json::record<HitTestWall>(
      "HitWall", field("wall_idx", &HitTestWall::wall_idx), field("along_mm", &HitTestWall::along_mm),
      field("wall_length_mm", &HitTestWall::wall_length_mm), field("off_mm", &HitTestWall::off_mm));
}

constexpr auto json_record(const ElementHit*) {
  using core::json::field;
  return core::json::record<ElementHit>(
      "HitElement", field("idx", &ElementHit::idx), field("id", &ElementHit::id),
      field("wall_idx", &ElementHit::wall_idx), field("off_mm", &ElementHit::off_mm));
}

constexpr auto json_record(const FixtureHit*) {
  using core::json::field;
  return core::json::record<FixtureHit>("HitFixture", field("fixture_id", &FixtureHit::fixture_id));
}

}  // namespace planfold
