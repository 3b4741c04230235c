// Joining the last wall to the start, the next-wall preview, and mirroring.
#include <gmock/gmock.h>

#include <limits>

#include "edit_fixture.hpp"
#include "geometry_fixtures.hpp"
#include "planfold/edit.hpp"

namespace planfold {
namespace {

using namespace testing;
using testing_rooms::Near;

// From (4, 3) the way home is the 3-4-5 hypotenuse, 5000 mm. The walk is heading 90° and must head
// 216.87°, hence a turn of 126.87°. The new wall goes in first, then the ring is closed.
TEST(JoinToStart, AddsTheClosingWallOrSnapsASmallGap) {
  const SurveyModel two = room_of({{4000, 0}, {3000, 90}}, false);
  const auto joined = join_to_start(two.rooms[0]);
  ASSERT_TRUE(joined);
  ASSERT_EQ(joined->size(), 2u);
  const auto& added = std::get<op::AddWall>((*joined)[0]);
  EXPECT_EQ(added.length_mm, 5000);
  EXPECT_NEAR(added.turn_deg, 126.87, 0.005);
  EXPECT_EQ(added.source, MeasureSource::keypad);
  EXPECT_EQ((*joined)[1], Op(close_ring(CloseMethod::closing_run)));
  EXPECT_TRUE(applied(two, *joined).rooms[0].closed);

  // This walk ends at (0, 0.1). A gap of 100 mm is snapped shut with a single operation, and no
  // short wall is added.
  const SurveyModel gap = room_of({{4000, 0}, {3000, 90}, {4000, 90}, {2900, 90}}, false);
  const auto snapped = join_to_start(gap.rooms[0]);
  EXPECT_EQ(snapped, std::vector<Op>{close_ring()});
  EXPECT_TRUE(applied(gap, *snapped).rooms[0].closed);
}

TEST(JoinToStart, RefusalsAndTheirSentences) {
  struct Case {
    const char* name;
    SurveyModel model;
    EditRefusal refusal;
    const char* sentence;
  };
  const char* cross = "Joining here would cross the room. Check the turns first";
  const char* gap = "That gap can't be joined with one wall. Check the turns first";
  // The sliver also has a 100 mm gap, but its outline would enclose only 0.4 m², so a small gap
  // alone isn't enough to snap. In the last row the way home would be about 141 m, too long for
  // one wall. Folding back is only 6 m from home, yet gets the same refusal because of its half
  // turn.
  const std::vector<Case> cases{
      {"closed", closed_rectangle(), EditRefusal::NothingToDo, "This room is already closed"},
      {"one wall", room_of({{4000, 0}}, false), EditRefusal::BadShape, cross},
      {"two walls that meet", room_of({{4000, 0}, {4000, 180}}, false), EditRefusal::BadShape, cross},
      {"a sliver", room_of({{4000, 0}, {100, 90}, {4000, 90}}, false), EditRefusal::BadShape, cross},
      // (0,0) (4,0) (0,3) (2,3): the wall home would cross the second wall.
      {"crossing", room_of({{4000, 0}, {5000, 143.13010235415598}, {2000, -143.13010235415598}}, false),
       EditRefusal::BadShape, cross},
      // The last wall heads straight away from the start: the way home turns right round.
      {"folding back", room_of({{4000, 0}, {3000, 90}, {1000, -53.13010235415598}}, false),
       EditRefusal::LengthOutOfRange, gap},
      {"too far", room_of({{100000, 0}, {100000, 90}}, false), EditRefusal::LengthOutOfRange, gap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto refused = join_to_start(c.model.rooms[0]);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), c.refusal);
    EXPECT_EQ(join_to_start_refusal_sentence(refused.error()), c.sentence);
  }
  // No row above yields this refusal, so its sentence is checked on its own; it shares the gap
  // wording.
  EXPECT_EQ(join_to_start_refusal_sentence(EditRefusal::CannotClose), gap);
}

TEST(NextWallPreview, ShowsWhereTheNextWallWouldRun) {
  const Room one = room_of({{4000, 0}}, false).rooms[0];
  // The length here is in metres, unlike the millimetres of the wall operations: 3 means a wall
  // from (4, 0) to (4, 3).
  const auto preview = next_wall_preview(one, 90, 3);
  ASSERT_TRUE(preview);
  EXPECT_THAT(preview->first, Near(4, 0));
  EXPECT_THAT(preview->second, Near(4, 3));

  // A placed room reopened by a length change keeps its place on the plan.
  SurveyModel placed = closed_rectangle(op::PlaceRoom{.room_id = "r", .rotation_deg = 90, .tx_mm = 1000});
  // Cutting the last wall to 2000 mm leaves the walk at (0, 1), heading down. A left turn then
  // runs it to (1, 1). Placement turns (0, 1) to (-1, 0) and moves it by 1 m to the origin.
  placed = build({set_length(3, 2000)}, std::move(placed));
  const auto moved = next_wall_preview(placed.rooms[0], 90, 1);
  ASSERT_TRUE(moved);
  EXPECT_THAT(moved->first, Near(0.0, 0.0));   // room point (0, 1)
  EXPECT_THAT(moved->second, Near(0.0, 1.0));  // room point (1, 1)

  // NaN fails ordinary comparisons, so a check for lengths at or below zero wouldn't catch it;
  // turns and lengths must both be finite.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(next_wall_preview(closed_rectangle().rooms[0], 90, 3));
  for (const auto& [turn, length] :
       std::vector<std::pair<double, double>>{{90, 0}, {90, -1}, {90, nan}, {90, inf}, {inf, 1}, {nan, 1}}) {
    EXPECT_FALSE(next_wall_preview(one, turn, length)) << turn << " " << length;
  }
}

TEST(MirrorRoom, NegatesLaterTurnsClosesAgainAndReflectsFixtures) {
  SurveyModel model = closed_rectangle();
  Fixture turned = fixture("f2");
  turned.rotation_deg = 90;
  model = build({op::AddFixture{.room_id = "r", .fixture = fixture("f1")},
                 op::AddFixture{.room_id = "r", .fixture = turned}},
                std::move(model));
  const auto ops = mirror_room(model.rooms[0]);
  ASSERT_TRUE(ops);
  // The mirror line runs along wall 0, so that wall's turn stays as it is and only the later ones
  // change sign. Closing follows the last turn, since a half-mirrored walk wouldn't meet its
  // start. Fixtures keep their size; their rotation becomes 180° plus twice wall 0's angle minus
  // the old one, so 0 gives 180 and 90 stays 90.
  const std::vector<Op> expected{
      op::SetWallTurn{.room_id = "r", .wall_idx = 1, .turn_deg = -90},
      op::SetWallTurn{.room_id = "r", .wall_idx = 2, .turn_deg = -90},
      op::SetWallTurn{.room_id = "r", .wall_idx = 3, .turn_deg = -90},
      close_ring(),
      op::SetFixtureBox{.room_id = "r",
                        .fixture_id = "f1",
                        .x_mm = 1000,
                        .y_mm = -500,
                        .width_mm = 2000,
                        .depth_mm = 900,
                        .rotation_deg = 180},
      op::SetFixtureBox{.room_id = "r",
                        .fixture_id = "f2",
                        .x_mm = 1000,
                        .y_mm = -500,
                        .width_mm = 2000,
                        .depth_mm = 900,
                        .rotation_deg = 90},
  };
  EXPECT_EQ(*ops, expected);
  const SurveyModel mirrored = applied(model, *ops);
  EXPECT_TRUE(mirrored.rooms[0].closed->reversed) << "now walked clockwise";

  // Mirroring twice gives the room back.
  EXPECT_EQ(applied(mirrored, *mirror_room(mirrored.rooms[0])).rooms[0].walls, model.rooms[0].walls);

  // Across a first wall at 30°: (1, 0.5) reflects to (0.933, 0.616).
  const SurveyModel slanted = build({op::AddFixture{.room_id = "r", .fixture = fixture("f1")}},
                                    room_of({{4000, 30}, {3000, 90}}, false));
  const auto slanted_ops = mirror_room(slanted.rooms[0]);
  ASSERT_TRUE(slanted_ops);
  ASSERT_EQ(slanted_ops->size(), 2u) << "an open room is not closed again";
  const auto& box = std::get<op::SetFixtureBox>((*slanted_ops)[1]);
  // With wall 0 at 30° the rotation is 180 + 2 × 30 - 0 = 240.
  EXPECT_EQ(box.rotation_deg, 240.0);
  EXPECT_EQ(box.x_mm, 933);
  EXPECT_EQ(box.y_mm, 616);
  // The result isn't needed: applied itself fails the test if an operation is refused.
  applied(slanted, *slanted_ops);
}

TEST(MirrorRoom, NeedsALaterTurn) {
  EXPECT_FALSE(mirror_room(room_of({{4000, 0}}, false).rooms[0]));
  // The 90° belongs to wall 0, which sets the mirror line and isn't negated. The later turns are
  // 0, so mirroring would change nothing.
  EXPECT_FALSE(mirror_room(room_of({{4000, 90}, {3000, 0}, {2000, 0}}, false).rooms[0]));
  EXPECT_EQ(no_turns_to_mirror_sentence, "This room has no turns to mirror yet");
}

}  // namespace
}  // namespace planfold
