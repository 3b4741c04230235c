/*
 * Checks the answers worked out from a survey model for placing rooms, hit testing and furnishing.
 * Each test builds a list of planfold operations, turns it into a model with model_of and passes
 * the model to the command functions, which answer a result or an error read through error_of. No
 * database or session takes part. Some refusals break two rules at once, so they also fix which
 * check comes first.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/record.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/survey/fixture_commands.hpp"
#include "solvaro/survey/hit_commands.hpp"
#include "solvaro/survey/placement_commands.hpp"
#include "survey_fixture.hpp"
#include "survey_models.hpp"

namespace solvaro::survey {
namespace {

using core::testing::error_of;

using core::json::to_text;
using planfold::Op;
using solvaro::testing::model_of;
using solvaro::testing::rectangle;
namespace op = planfold::op;

// Joins two rooms, a of 4000 by 3000 and b of 3000 by 3000, into one operation list. The temporary
// list for b lives until the loop ends, so its operations can be moved out.
std::vector<Op> two_rooms() {
  std::vector<Op> ops = rectangle("a", 4000, 3000);
  for (Op& each : rectangle("b", 3000, 3000)) ops.push_back(std::move(each));
  return ops;
}

TEST(PlacementCommands, AnchorPlacementLaysWallsTheHostThicknessApart) {
  std::vector<Op> ops = two_rooms();
  const planfold::SurveyModel plain = model_of(ops);
  const auto placed = anchor_placement_of(plain, "b", 0, "a", 1);
  ASSERT_TRUE(placed);
  // With no thickness recorded the gap is 180 mm. Both walls are 3000 mm long, so there is no
  // width difference, and the member is then left out of the JSON rather than written as null.
  EXPECT_EQ(placed->gap_mm, 180);
  EXPECT_FALSE(placed->width_difference_mm);
  EXPECT_FALSE(to_text(*placed).contains("width_difference_mm"));

  // A thickness set on one wall outranks the room's, even when the room's is set later: wall 1
  // keeps 230 while wall 2 takes 100.
  ops.push_back(op::SetEdgeThickness{.room_id = "a", .wall_idx = 1, .thickness_mm = 230});
  ops.push_back(op::SetWallThickness{.room_id = "a", .thickness_mm = 100});
  const planfold::SurveyModel thick = model_of(ops);
  EXPECT_EQ(anchor_placement_of(thick, "b", 0, "a", 1)->gap_mm, 230);
  EXPECT_EQ(anchor_placement_of(thick, "b", 0, "a", 2)->gap_mm, 100);

  EXPECT_EQ(error_of(anchor_placement_of(plain, "a", 0, "a", 1)), "A room cannot be grown off itself");
  // Existence is checked before identity: q against q is reported as not found, not as a room
  // grown off itself.
  EXPECT_EQ(error_of(anchor_placement_of(plain, "q", 0, "q", 1)), "Room q not found");
  EXPECT_EQ(error_of(anchor_placement_of(plain, "b", 0, "z", 1)), "Room z not found");
  EXPECT_EQ(error_of(anchor_placement_of(plain, "b", 9, "a", 1)),
            "Those walls can't be joined — one of them has no length");
}

TEST(PlacementCommands, DoorJoinAndMirrorSpeakTheEditorsSentences) {
  const planfold::SurveyModel model = model_of(two_rooms());
  // Here the order is the other way round: x is not in the model, yet the answer is that a room
  // cannot join itself.
  EXPECT_EQ(error_of(door_join_placement(model, "x", "d", "x", "e")),
            "A room can't be joined to itself");
  EXPECT_EQ(error_of(door_join_placement(model, "a", "d", "z", "e")), "That room isn't in this survey");
  EXPECT_EQ(error_of(door_join_placement(model, "a", "d", "b", "e")),
            "Pick a door or opening in each room");

  const auto mirrored = mirror_room_batch(model, "a");
  ASSERT_TRUE(mirrored);
  EXPECT_EQ(mirrored->size(), 4u);  // three turns negated, then the closure
  EXPECT_EQ(error_of(mirror_room_batch(model_of(solvaro::testing::walked_room("w", {3000, 2000}, {0, 0})), "w")),
            "This room has no turns to mirror yet");
}

TEST(HitCommands, AnswerAlwaysHoldsFourMembersAndPlacesOnlyWithAWidth) {
  const planfold::SurveyModel model = model_of(rectangle("r", 4000, 3000));
  // The point and the reach are in metres, the answer in millimetres. From the middle of the room
  // no wall lies within 0.1 m, so even a width of 900 yields no place.
  EXPECT_EQ(to_text(*hit_test_of(model, "r", 2, 1.5, 0.1, 900)),
            R"({"wall":null,"opening":null,"emitter":null,"fixture":null})");
  EXPECT_EQ(to_text(*hit_test_of(model, "r", 2, 0.05, 0.1, std::nullopt)),
            R"({"wall":{"wall_idx":0,"along_mm":2000,"wall_length_mm":4000,"off_mm":50},)"
            R"("opening":null,"emitter":null,"fixture":null})");
  // A 900 mm width centred on 100 mm would start at -350, so the span is held at the start of the
  // wall and runs from 0 to 0.9 m.
  EXPECT_EQ(to_text(*hit_test_of(model, "r", 0.1, 0.05, 0.1, 900)),
            R"({"wall":{"wall_idx":0,"along_mm":100,"wall_length_mm":4000,"off_mm":50},)"
            R"("opening":null,"emitter":null,"fixture":null,)"
            R"("place":{"wall_idx":0,"offset_mm":0,"from":[0.0,0.0],"to":[0.9,0.0]}})");
  EXPECT_EQ(error_of(hit_test_of(model, "s", 0, 0, 1, std::nullopt)), "Room s not found");
}

TEST(FixtureCommands, BuildersAnswerOneOperationOrTheRefusal) {
  std::vector<Op> ops = rectangle("r", 4000, 3000);
  ops.push_back(op::AddFixture{
      .room_id = "r",
      .fixture = {
          .fixture_id = "f", .kind = "bath", .x_mm = 1000, .y_mm = 500, .width_mm = 1700, .depth_mm = 750}});
  const planfold::SurveyModel model = model_of(ops);
  EXPECT_EQ(add_fixture_batch(model, "r", "g", "sofa", 2, 1)->size(), 1u);
  EXPECT_EQ(error_of(move_fixture_batch(model, "r", "nope", {0, 0, 1, 1})),
            "That piece of furniture is not in this room any more");
  // The lower limit is inclusive in the message, so 19 is the first size refused.
  EXPECT_EQ(error_of(resize_fixture_batch(model, "r", "f", planfold::FixtureAxis::width, 19)),
            "Sizes run from 20 mm to 10 m");
  EXPECT_EQ(error_of(turn_fixture_batch(model, "q", "f", false)), "Room q not found");

  // 1250 mm in units of 600 gives 600, 600 and a remainder of 50, which becomes a third, narrower
  // unit. Its id is the prefix and its number counted from 1.
  const planfold::RunRequest run{0, 1250, 600, "baseunit", false, "k1"};
  const auto items = fixture_run_preview_items(model, "r", run);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[2].fixture_id, "k1-3");
  EXPECT_EQ((*items)[2].width_mm, 50);
  // A rectangle has walls 0 to 3, so 4 is the first index out of range.
  EXPECT_EQ(error_of(fixture_run_preview_items(model, "r", {4, 1250, 5, "baseunit", false, "k"})),
            "That wall is not in this room any more");
  // 40 mm is refused, though the remainder of 50 above was enough for a unit.
  EXPECT_EQ(error_of(add_fixture_run_batch(model, "r", {0, 40, 600, "baseunit", false, "k"})),
            "The run is too short for a unit");
}

}  // namespace
}  // namespace solvaro::survey
