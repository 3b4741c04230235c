/*
 * Checks that the room extras sent with a survey agree with the model's own answers about what
 * each wall and ceiling faces. One model is built from operations, and build_room_extras is
 * compared with wall_faces and ceiling_faces room by room and wall by wall. The sources met on the
 * way are collected, so the test also proves that its model covers the cases it is meant to.
 */
#include "solvaro/survey/survey_view.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "planfold/facing.hpp"
#include "survey_fixture.hpp"
#include "survey_models.hpp"

namespace solvaro::testing {
namespace {

namespace op = planfold::op;

// Two placed rooms side by side (r1's wall 1 runs along r2's wall 3), a
// window, a stated wall, a room above r1 and a roof over the rest: every way
// a wall or a ceiling comes to face something.
std::vector<planfold::Op> neighbours() {
  // The operations are applied in this order, so the three rooms must exist before anything places
  // them or adds to their walls.
  std::vector<planfold::Op> ops;
  for (const char* id : {"r1", "r2", "r3"}) {
    const auto room = rectangle(id, 4000, 3000);
    ops.insert(ops.end(), room.begin(), room.end());
  }
  planfold::Roof roof;
  roof.void_ = "unboarded";
  ops.push_back(op::SetRoof{.part = 0, .roof = roof});
  ops.push_back(op::PlaceRoom{.room_id = "r1"});
  // r1 is 4000 mm wide, so starting r2 at 4100 leaves a 100 mm gap between the two facing walls.
  ops.push_back(op::PlaceRoom{.room_id = "r2", .tx_mm = 4100});
  // r3 has the same size as r1 and is placed without an offset too; the storey is what puts it
  // above r1 instead of on top of it in the same plan.
  ops.push_back(op::SetRoomStorey{.room_id = "r3", .storey = 1});
  ops.push_back(op::PlaceRoom{.room_id = "r3"});
  ops.push_back(op::AddOpening{.room_id = "r1",
                               .wall_idx = 0,
                               .kind = planfold::OpeningKind::window,
                               .width_mm = 1200,
                               .sill_mm = 900,
                               .head_mm = 2100});
  ops.push_back(op::SetWallAdjacency{.room_id = "r2", .wall_idx = 2, .adjacency = "party"});
  return ops;
}

TEST(SurveyView, RoomExtrasFaceWhatTheModelSaysEachWallAndCeilingFaces) {
  const planfold::SurveyModel model = model_of(neighbours());
  const std::vector<survey::RoomExtras> extras = survey::build_room_extras(model);
  // Extras are matched to rooms by position, so the sizes must agree before the loop indexes both
  // lists.
  ASSERT_EQ(extras.size(), model.rooms.size());
  std::set<planfold::FacingSource> seen;
  for (std::size_t i = 0; i < extras.size(); ++i) {
    const planfold::Room& room = model.rooms[i];
    ASSERT_EQ(extras[i].walls_derived.size(), room.walls.size()) << room.id;
    for (planfold::Index j = 0; j < room.walls.size(); ++j) {
      const planfold::Facing expected = planfold::wall_faces(model, room.id, j);
      EXPECT_EQ(extras[i].walls_derived[j].faces, expected) << room.id << " wall " << j;
      seen.insert(expected.source);
    }
    const planfold::Facing ceiling = planfold::ceiling_faces(model, room.id);
    EXPECT_EQ(extras[i].ceiling_faces, ceiling) << room.id;
    seen.insert(ceiling.source);
  }
  // Equality of the sets works both ways: it fails if the model stops producing one of these
  // sources, which would leave the comparisons above weaker, and also if an unlisted source turns
  // up.
  EXPECT_EQ(seen, (std::set<planfold::FacingSource>{
                      planfold::FacingSource::stated, planfold::FacingSource::inferred_from_window,
                      planfold::FacingSource::inferred_from_neighbour, planfold::FacingSource::inferred_from_room_above,
                      planfold::FacingSource::inferred_from_roof, planfold::FacingSource::unknown}));
}

}  // namespace
}  // namespace solvaro::testing
