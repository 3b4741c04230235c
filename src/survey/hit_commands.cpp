#include "solvaro/survey/hit_commands.hpp"

#include "solvaro/survey/survey_rooms.hpp"

namespace solvaro::survey {

core::Result<Hit> hit_test_of(const planfold::SurveyModel& model, std::string_view room_id, double x,
                              double y, double within_m, std::optional<std::int64_t> width_mm) {
  const planfold::Room* room = TRY(require_room(model, room_id));
  planfold::HitTest found = planfold::hit_test(*room, x, y, within_m);
  Hit hit{.wall = found.wall,
          .opening = std::move(found.opening),
          .emitter = std::move(found.emitter),
          .fixture = std::move(found.fixture),
          .place = std::nullopt};
  if (width_mm && hit.wall) {
    if (const auto place = planfold::place_hit(*room, *hit.wall, *width_mm)) {
      hit.place = PlaceAt{place->wall_idx, place->offset_mm, plan_point(place->from), plan_point(place->to)};
    }
  }
  return hit;
}

}  // namespace solvaro::survey
