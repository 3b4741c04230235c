/*
 * Turns one replay of a survey's journal into the single answer the editor gets. The rooms'
 * extras, the findings, the display model and the heat report are each worked out from the
 * replayed model, which then moves into the view itself. Extras come from one pass per room: the
 * ways to close it while it is open, then figures for its walls and ceiling. The codec at the end
 * writes the finished view as one JSON object.
 */
#include "solvaro/survey/survey_view.hpp"

#include <utility>

#include "core/json/shape.hpp"
#include "planfold/fabric_checks.hpp"
#include "planfold/geometry.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"

namespace solvaro::survey {
namespace {

// A ring this close to its start may be snapped shut.
constexpr double kSnapCloseGapM = 0.15;

RoomExtras room_extras(const planfold::SurveyModel& model, const planfold::Room& room) {
  RoomExtras extras{.room_id = room.id};
  if (!room.closed) {
    const auto misclosure = planfold::room_misclosure(room);
    // All three must hold: at least three walls, a misclosure that could be worked out, and a gap
    // of at most 0.15 m. Four walls ending 0.12 m from the start qualify; a gap of 0.16 m does
    // not.
    extras.can_snap_close = room.walls.size() >= 3 && misclosure && misclosure->gap <= kSnapCloseGapM;
    for (const planfold::SingleWallClose& close : planfold::single_wall_closes(planfold::wall_legs(room))) {
      extras.single_wall_closes.push_back({.wall_idx = close.wall_idx,
                                           .delta_mm = planfold::whole_mm(close.delta),
                                           .new_length_mm = planfold::whole_mm(close.new_length)});
    }
  }
  // The elements hold what each wall and the ceiling face, worked out once.
  extras.elements = planfold::room_fabric_elements(model, room.id);
  const auto& elements = extras.elements;
  for (planfold::Index j = 0; j < room.walls.size(); ++j) {
    const planfold::Wall& wall = room.walls[j];
    // One entry per wall, in wall order, so `wall_idx` equals the position in the list. A wall
    // without a matching element gets a default `Facing`.
    extras.walls_derived.push_back(
        {.wall_idx = j,
         .layers_thickness_mm = planfold::layers_thickness_mm(wall),
         .proposed_addition_mm = planfold::proposed_addition_mm(wall),
         .has_cavity = planfold::has_cavity(wall),
         .faces = elements && j < elements->walls.size() ? elements->walls[j].faces : planfold::Facing{}});
  }
  extras.ceiling_faces = elements ? elements->ceiling.faces : planfold::Facing{};
  extras.ceiling_layers_thickness_mm = planfold::ceiling_layers_thickness_mm(room);
  extras.ceiling_insulation_mm = planfold::ceiling_insulation_mm(room);
  extras.room_in_roof = planfold::room_in_roof(model, room.id);
  return extras;
}

}  // namespace

std::vector<RoomExtras> build_room_extras(const planfold::SurveyModel& model) {
  std::vector<RoomExtras> all;
  all.reserve(model.rooms.size());
  // Same order as `model.rooms`, one entry per room.
  for (const planfold::Room& room : model.rooms) all.push_back(room_extras(model, room));
  return all;
}

SurveyView build_survey_view(SurveySummary summary, planfold::ReplayResult replay) {
  SurveyView view;
  view.room_extras = build_room_extras(replay.model);
  view.findings = planfold::survey_findings(replay.model);
  view.display = planfold::build_display(replay.model);
  view.heat = planfold::heat_loss_report(replay.model);
  view.editable = replay.skipped_unknown == 0 && summary.status == "draft";
  view.skipped_unknown = replay.skipped_unknown;
  view.refused = replay.refused;
  view.meta = std::move(summary);
  // Stays after the calls above, which read `replay.model`; moved any earlier, they would work on
  // an emptied model.
  view.model = std::move(replay.model);
  return view;
}

}  // namespace solvaro::survey

void core::json::Codec<solvaro::survey::SurveyView>::write(Writer& out, const solvaro::survey::SurveyView& view) {
  out.begin_object();
  write_members(out, view);
  out.end_object();
}

core::json::Shape core::json::Codec<solvaro::survey::SurveyView>::shape(Shapes& named) {
  return detail::natural_shape<solvaro::survey::SurveyView>(named);
}
