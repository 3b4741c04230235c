/*
 * Mirrors a room in place and works out where a room would stand against a host, at a pair of
 * doors or along a pair of walls. The model-level functions do the geometry through planfold and
 * turn its refusals into sentences for the editor; the survey-level ones wrap them for a stored
 * survey. Mirroring produces operations and goes through with_survey, while both placements are
 * only read and returned.
 */
#include "solvaro/survey/placement_commands.hpp"

#include <string>

#include "planfold/edit.hpp"
#include "planfold/placement.hpp"
#include "planfold/room_geometry.hpp"
#include "planfold/rounding.hpp"
#include "solvaro/survey/survey_frame.hpp"
#include "solvaro/survey/survey_command_table.hpp"

namespace solvaro::survey {

core::Result<std::vector<planfold::Op>> mirror_room_batch(const planfold::SurveyModel& model,
                                                          std::string_view room_id) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  auto batch = planfold::mirror_room(*room);
  if (!batch) return core::fail(std::string(planfold::no_turns_to_mirror_sentence));
  return *std::move(batch);
}

core::Result<Placement> door_join_placement(const planfold::SurveyModel& model, std::string_view room_id,
                                            std::string_view opening_id, std::string_view host_room_id,
                                            std::string_view host_opening_id) {
  const auto joined = planfold::door_join(model, room_id, opening_id, host_room_id, host_opening_id);
  if (!joined) return core::fail(std::string(planfold::door_join_refusal_sentence(joined.error())));
  // The join gives its offsets in metres and the Placement carries whole millimetres, so a tx_m of
  // 1.25 becomes 1250. The gap and width difference are already in millimetres and pass unchanged.
  return Placement{joined->rotation_deg, planfold::whole_mm(joined->tx_m), planfold::whole_mm(joined->ty_m),
                   joined->gap_mm, joined->width_difference_mm};
}

core::Result<Placement> anchor_placement_of(const planfold::SurveyModel& model, std::string_view room_id,
                                            std::uint64_t wall_idx, std::string_view host_room_id,
                                            std::uint64_t host_wall_idx) {
  const planfold::Room* room = TRY(find_survey_room(model, room_id));
  const planfold::Room* host = TRY(find_survey_room(model, host_room_id));
  // Compares the ids of the rooms found, after both lookups, so an unknown room is reported as
  // such first.
  if (room->id == host->id) return core::fail("A room cannot be grown off itself");
  // The host wall's own thickness becomes the spacing between the two wall lines.
  const std::int64_t gap_mm = planfold::host_wall_thickness_mm(*host, host_wall_idx);
  // The moving room is given by its oriented vertices and the host by its plan vertices, so the
  // result places the first within the plan. The gap is converted to metres in floating point, 100
  // mm giving 0.1; integer division would turn it into 0.
  const auto aligned = planfold::anchor_placement(planfold::room_vertices_oriented(*room), wall_idx,
                                                  planfold::room_plan_vertices(*host), host_wall_idx,
                                                  static_cast<double>(gap_mm) / 1000.0);
  if (!aligned) return core::fail("Those walls can't be joined — one of them has no length");
  // Reports the integer gap read from the host, not one converted back from metres. The width
  // difference stays empty because there are no doors to compare.
  return Placement{aligned->rotation_deg, planfold::whole_mm(aligned->tx), planfold::whole_mm(aligned->ty),
                   gap_mm, std::nullopt};
}

core::Result<SurveyView> survey_mirror_room(SurveyStore& store, const RoomRef& args) {
  return with_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return mirror_room_batch(model, args.room_id);
  });
}

core::Result<Placement> survey_door_join(SurveyStore& store, const DoorJoinArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return door_join_placement(model, args.room_id, args.opening_id, args.host_room_id, args.host_opening_id);
  });
}

core::Result<Placement> survey_anchor_placement(SurveyStore& store, const AnchorPlacementArgs& args) {
  return read_survey(store, args.survey_id, [&](const planfold::SurveyModel& model) {
    return anchor_placement_of(model, args.room_id, args.wall_idx, args.host_room_id, args.host_wall_idx);
  });
}

SURVEY_PLACEMENT_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::survey
