// Joining a room to another at a door: where it goes, the gap, and refusals.
#include <gmock/gmock.h>

#include "edit_fixture.hpp"
#include "geometry_fixtures.hpp"
#include "planfold/edit.hpp"
#include "planfold/placement.hpp"

namespace planfold {
namespace {

using namespace testing;
using testing_rooms::Near;

op::AddOpening door(const std::string& room, Index wall_idx, std::int64_t width_mm, const std::string& id,
                    OpeningKind kind = OpeningKind::door) {
  // No offset is given, so the opening is centred on its wall; the joining distances below rely on
  // that.
  return op::AddOpening{.room_id = room,
                        .wall_idx = wall_idx,
                        .kind = kind,
                        .width_mm = width_mm,
                        .head_mm = 2000,
                        .opening_id = id};
}

// Room "r", the 4 m × 3 m rectangle with a door centred on wall 0; host
// "hall", 2 m × 3 m, placed at (10, 0) turned 90°, with a door centred on
// wall 1 and a window on wall 2.
SurveyModel two_rooms() {
  SurveyModel model = closed_rectangle();
  // The hall is added after "r", so "r" stays at rooms[0] and the hall at rooms[1], which the
  // tests index directly. Its openings come last, once their walls exist.
  model = build(
      {op::StartRoom{.room_id = "hall", .name = "Hall"}, wall("hall", 2000, 0), wall("hall", 3000, 90),
       wall("hall", 2000, 90), wall("hall", 3000, 90),
       op::CloseRing{.room_id = "hall", .method = CloseMethod::snap},
       op::PlaceRoom{.room_id = "hall", .rotation_deg = 90, .tx_mm = 10000, .ty_mm = 0},
       door("r", 0, 800, "d1"), door("hall", 1, 900, "hd"), door("hall", 2, 900, "hw", OpeningKind::window)},
      std::move(model));
  return model;
}

TEST(DoorJoin, PlacesTheRoomSoItsDoorFacesTheHostsAcrossTheWall) {
  SurveyModel model = two_rooms();
  const auto join = door_join(model, "r", "d1", "hall", "hd");
  ASSERT_TRUE(join);
  EXPECT_EQ(join->gap_mm, 180) << "no thickness anywhere";
  // The difference between the door widths, 900 - 800. Unequal doors are reported but don't stop
  // the join.
  EXPECT_EQ(join->width_difference_mm, 100);

  // door_join only computes a placement, so the test applies it to a copy of the room and leaves
  // the model unplaced for the thickness checks.
  Room placed = model.rooms[0];
  placed.placement = Placement{join->rotation_deg, join->tx_m, join->ty_m};
  // The host's door is at (8.5, 2) on the plan, its wall facing +y.
  EXPECT_THAT(room_to_plan(placed, {2, 0}), Near(8.5, 2.18));
  // One point can't fix the rotation: the room could hang from the door the wrong way round. A
  // second point 1 m inside must land 1 m further from the host, at 2.18 + 1 = 3.18.
  EXPECT_THAT(room_to_plan(placed, {2, 1}), Near(8.5, 3.18)) << "the room lies beyond the door";

  model = build({op::SetWallThickness{.room_id = "hall", .thickness_mm = 300}}, std::move(model));
  EXPECT_EQ(door_join(model, "r", "d1", "hall", "hd")->gap_mm, 300);
  // The room's 300 mm is still set at this point, so getting 250 shows that a thickness on the
  // wall itself wins over the room's.
  model =
      build({op::SetEdgeThickness{.room_id = "hall", .wall_idx = 1, .thickness_mm = 250}}, std::move(model));
  EXPECT_EQ(door_join(model, "r", "d1", "hall", "hd")->gap_mm, 250);
}

TEST(DoorJoin, RefusalsAndTheirSentences) {
  SurveyModel broken = two_rooms();
  // The ring still counts as closed but has no corners, so both doors are found and the refusal
  // comes from the geometry rather than the lookup.
  broken.rooms[1].closed->vertices.clear();  // a host ring with no edges to join along
  struct Case {
    SurveyModel model;
    const char* room;
    const char* opening;
    const char* host;
    const char* host_opening;
    DoorJoinRefusal refusal;
    const char* sentence;
  };
  // Each row has one thing wrong in an otherwise valid call, so the expected refusal doesn't hinge
  // on which check runs first. An empty opening id is treated like an unknown one, and a window is
  // told apart from a missing door.
  const std::vector<Case> cases{
      {two_rooms(), "r", "d1", "r", "d1", DoorJoinRefusal::SameRoom, "A room can't be joined to itself"},
      {two_rooms(), "r", "d1", "attic", "hd", DoorJoinRefusal::RoomMissing, "That room isn't in this survey"},
      {two_rooms(), "attic", "d1", "hall", "hd", DoorJoinRefusal::RoomMissing,
       "That room isn't in this survey"},
      {two_rooms(), "r", "d9", "hall", "hd", DoorJoinRefusal::NoDoor, "Pick a door or opening in each room"},
      {two_rooms(), "r", "d1", "hall", "", DoorJoinRefusal::NoDoor, "Pick a door or opening in each room"},
      {two_rooms(), "r", "d1", "hall", "hw", DoorJoinRefusal::Window,
       "Rooms join through a door or an opening, not a window"},
      {broken, "r", "d1", "hall", "hd", DoorJoinRefusal::NoWallLength,
       "That wall has no length to join along — close the room first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    const auto join = door_join(c.model, c.room, c.opening, c.host, c.host_opening);
    ASSERT_FALSE(join);
    EXPECT_EQ(join.error(), c.refusal);
    EXPECT_EQ(door_join_refusal_sentence(join.error()), c.sentence);
  }
}

}  // namespace
}  // namespace planfold
