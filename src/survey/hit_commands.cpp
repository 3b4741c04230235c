/*
 * Answers what lies under a touched point, reading the survey without changing it. The room query
 * combines planfold's hit test with an optional placement on the wall it found; the storey query
 * passes straight through to planfold.
 */
#include "solvaro/survey/hit_commands.hpp"

#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

core::Result<Hit> hit_test_of(const planfold::SurveyModel& model, std::string_view room_id, double x,
                              double y, double within_m, std::optional<std::int64_t> width_mm) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  planfold::HitTest found = planfold::hit_test(*room, x, y, within_m);
  Hit hit{.wall = found.wall,
          .opening = std::move(found.opening),
          .emitter = std::move(found.emitter),
          .fixture = std::move(found.fixture),
          .place = std::nullopt};
  if (width_mm && hit.wall) {
    // A missing placement is not an error: place stays empty and the other hits are still
    // answered.
    if (const auto place = planfold::place_hit(*room, *hit.wall, *width_mm)) {
      hit.place = PlaceAt{place->wall_idx, place->offset_mm, plan_point(place->from), plan_point(place->to)};
    }
  }
  return hit;
}

core::Result<Hit> survey_hit_test(SurveyStore& store, const HitTestArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return hit_test_of(model, args.room_id, args.x, args.y, args.within_m, args.width_mm);
  });
}

core::Result<std::optional<planfold::WallHit>> survey_hit_wall(SurveyStore& store, const HitWallArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    // The explicit Result type fixes what the lambda returns, so finding no wall is a success
    // holding an empty optional, not a failure.
    return core::Result<std::optional<planfold::WallHit>>(
        planfold::hit_wall(model, args.x, args.y, args.within_m, args.storey));
  });
}

SURVEY_HIT_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
