/*
 * Checks the commands that turn a wall edit into a batch of operations, together with their
 * previews and the stamping of a house template. Each builder reads a model and returns operations
 * without applying them, so the tests inspect the batch by position and type. An unknown room is
 * an error throughout, an edit that changes nothing gives an empty batch, and a preview that
 * cannot be drawn succeeds with no value.
 */
#include "solvaro/survey/wall_commands.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "core/json/record.hpp"
#include "core/tests/error_of.hpp"
#include "solvaro/survey/stamp_commands.hpp"
#include "survey_fixture.hpp"
#include "survey_models.hpp"

namespace solvaro::survey {
namespace {

using core::testing::error_of;

using planfold::Op;
using solvaro::testing::model_of;
using solvaro::testing::rectangle;
using solvaro::testing::walked_room;
namespace op = planfold::op;

// Each turn is relative to the wall before it, so these four walk round a rectangle; the first
// wall runs straight along x.
const std::vector<double> kSquareTurns{0, 90, 90, 90};

TEST(WallCommands, JoinToStartSnapsAddsAClosingWallOrSaysWhyNot) {
  struct Case {
    std::vector<Op> ops;
    std::string expected;  // the batch's tags, or the refusal
  };
  // Reduces a result to one string, so that accepted and refused cases fit in the same table.
  // Every tag is followed by a space, hence the trailing spaces in the expected texts.
  const auto tags = [](const core::Result<std::vector<Op>>& batch) {
    if (!batch) return batch.error().message;
    std::string out;
    for (const Op& each : *batch) out += std::string(planfold::op_name(each)) + " ";
    return out;
  };
  // The fourth wall runs back towards the start, so its length sets the gap. With 2950 of 3000 the
  // gap is 50 mm and closing the ring is enough; with 2800 it is 200 mm and a wall is added first.
  // Two walls of 60000 in a line leave a gap of 120000, too long for one wall.
  const Case cases[]{
      {rectangle("r", 4000, 3000), "This room is already closed"},
      {walked_room("r", {}, {}), "Joining here would cross the room. Check the turns first"},
      {walked_room("r", {4000}, {0}), "Joining here would cross the room. Check the turns first"},
      {walked_room("r", {4000, 3000, 4000, 2950}, kSquareTurns), "close_ring "},
      {walked_room("r", {4000, 3000, 4000, 2800}, kSquareTurns), "add_wall close_ring "},
      {walked_room("r", {60000, 60000}, {0, 0}),
       "That gap can't be joined with one wall. Check the turns first"},
  };
  for (const Case& c : cases) EXPECT_EQ(tags(join_to_start_batch(model_of(c.ops), "r")), c.expected);

  EXPECT_EQ(error_of(join_to_start_batch(model_of(rectangle("r", 4000, 3000)), "nope")),
            "Room nope not found");

  const auto closing =
      join_to_start_batch(model_of(walked_room("r", {4000, 3000, 4000, 2800}, kSquareTurns)), "r");
  const auto& wall = std::get<op::AddWall>(closing->front());
  // The walk stops at (0, 200) heading for the origin, so the closing wall is the missing 3000 -
  // 2800 = 200 mm and goes straight on with no turn. It was calculated, not measured, so it
  // carries no reading.
  EXPECT_EQ(wall.length_mm, 200);
  EXPECT_NEAR(wall.turn_deg, 0, 1e-9);
  EXPECT_EQ(wall.source, planfold::MeasureSource::keypad);
  EXPECT_FALSE(wall.reading);
  EXPECT_EQ(std::get<op::CloseRing>(closing->back()).method, planfold::CloseMethod::closing_run);
}

TEST(WallCommands, SetWallLengthKeepsAClosedRoomClosedAndCarriesTheReadingOnce) {
  const planfold::SurveyModel model = model_of(rectangle("r", 4000, 3000));
  // In a rectangle, lengthening wall 0 alone would open the ring. The opposite wall 2 has to take
  // the same 4100, and the ring is then closed again.
  const auto batch = set_wall_length_batch(model, "r", 0, 4100, planfold::MeasureSource::disto, "4.100 m");
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->size(), 3u);
  const auto& asked = std::get<op::SetWallLength>((*batch)[0]);
  EXPECT_EQ(asked.wall_idx, 0u);
  EXPECT_EQ(asked.length_mm, 4100);
  EXPECT_EQ(asked.source, planfold::MeasureSource::disto);
  EXPECT_EQ(asked.reading, "4.100 m");
  const auto& other = std::get<op::SetWallLength>((*batch)[1]);
  EXPECT_EQ(other.wall_idx, 2u);
  EXPECT_EQ(other.length_mm, 4100);
  // The reading belongs to the wall that was measured. The opposite wall only follows it, so
  // giving it the source or reading would claim a measurement nobody took.
  EXPECT_FALSE(other.source);
  EXPECT_FALSE(other.reading);
  EXPECT_EQ(std::get<op::CloseRing>((*batch)[2]).method, planfold::CloseMethod::snap);

  // Wall 1 is already 3000 mm, so there is nothing to do, not even a closing step.
  EXPECT_TRUE(set_wall_length_batch(model, "r", 1, 3000, std::nullopt, std::nullopt)->empty());
  // Out of range: passed on alone for the model to refuse.
  EXPECT_EQ(set_wall_length_batch(model, "r", 9, 3000, std::nullopt, std::nullopt)->size(), 1u);
  EXPECT_EQ(error_of(set_wall_length_batch(model, "x", 0, 3000, std::nullopt, std::nullopt)),
            "Room x not found");
}

TEST(WallCommands, PreviewsDrawOrAnswerNull) {
  using core::json::to_text;
  const planfold::SurveyModel open = model_of(walked_room("r", {}, {}));
  // Lengths go in as millimetres and points come out in metres, so 2000 becomes 2.0.
  EXPECT_EQ(to_text(*next_wall_preview_of(open, "r", 0, 2000)), "[[0.0,0.0],[2.0,0.0]]");
  EXPECT_EQ(to_text(*next_wall_preview_of(open, "r", 0, 0)), "null");
  EXPECT_EQ(to_text(*next_wall_preview_of(open, "r", 0, -5)), "null");
  // A closed room has no next wall, so even a good length and turn draw nothing.
  EXPECT_EQ(to_text(*next_wall_preview_of(model_of(rectangle("r", 4000, 3000)), "r", 90, 2000)), "null");
  EXPECT_EQ(error_of(next_wall_preview_of(open, "q", 0, 2000)), "Room q not found");

  // The model places closed rooms only; a room reopened after placing is drawn where it stands.
  planfold::SurveyModel placed;
  placed.rooms.push_back(planfold::Room{
      .id = "r", .placement = planfold::Placement{.rotation_deg = 90, .tx_m = 1.0, .ty_m = 0.5}});
  const auto turned = *next_wall_preview_of(placed, "r", 0, 2000);
  ASSERT_TRUE(turned);
  // The wall is (0, 0) to (2, 0) in the room's own frame. Turning it by 90 degrees gives (0, 0) to
  // (0, 2), and moving it by (1, 0.5) gives (1, 0.5) to (1, 2.5).
  EXPECT_NEAR(turned->first.first, 1.0, 1e-9);
  EXPECT_NEAR(turned->first.second, 0.5, 1e-9);
  EXPECT_NEAR(turned->second.first, 1.0, 1e-9);
  EXPECT_NEAR(turned->second.second, 2.5, 1e-9);

  const planfold::SurveyModel closed = model_of(rectangle("r", 4000, 3000));
  // The drag goes from (2, 0) to (2, -0.3) in metres, which pulls wall 0 outwards by 300 mm. Its
  // own length stays 4000, while walls 1 and 3 grow from 3000 to 3300.
  const planfold::DragPoints down{2, 0, 2, -0.3};
  const auto slid = *slide_wall_preview_of(closed, "r", 0, down);
  ASSERT_TRUE(slid);
  EXPECT_EQ(slid->lengths_mm, (std::vector<std::int64_t>{4000, 3300, 4000, 3300}));
  const std::vector<PlanPoint> corners{{0, -0.3}, {4, -0.3}, {4, 3}, {0, 3}};
  ASSERT_EQ(slid->ring.size(), corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_NEAR(slid->ring[i].first, corners[i].first, 1e-9) << i;
    EXPECT_NEAR(slid->ring[i].second, corners[i].second, 1e-9) << i;
  }
  // Walls are numbered 0 to 3, so 4 is past the end. This and the open room below succeed with an
  // empty preview; the slide command refuses the same input with a message.
  EXPECT_FALSE(*slide_wall_preview_of(closed, "r", 4, down));
  EXPECT_FALSE(
      *slide_wall_preview_of(model_of(walked_room("r", {4000, 3000, 4000}, {0, 90, 90})), "r", 0, down));
}

TEST(WallCommands, SlideWallAppendsTheNewLengthsOrRefuses) {
  const planfold::SurveyModel closed = model_of(rectangle("r", 4000, 3000));
  const auto batch = slide_wall_batch(closed, "r", 0, {2, 0, 2, -0.3});
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->size(), 3u);  // walls 1 and 3, then the closure
  EXPECT_EQ(std::get<op::SetWallLength>((*batch)[0]).length_mm, 3300);
  EXPECT_EQ(std::get<op::SetWallLength>((*batch)[1]).wall_idx, 3u);

  // A drag that ends where it began is accepted and yields no operations, which is not the same as
  // a refusal.
  EXPECT_TRUE(slide_wall_batch(closed, "r", 0, {2, 0, 2, 0})->empty());
  constexpr std::string_view kCannot = "That wall can't move there";
  EXPECT_EQ(error_of(slide_wall_batch(closed, "r", 4, {2, 0, 2, -0.3})), kCannot);
  // The opposite wall lies at y = 3, so a drag to 3.5 would pass through it and leave the side
  // walls with 3000 - 3500 = -500 mm.
  EXPECT_EQ(error_of(slide_wall_batch(closed, "r", 0, {2, 0, 2, 3.5})), kCannot);
  EXPECT_EQ(error_of(slide_wall_batch(model_of(walked_room("r", {4000, 3000, 4000}, {0, 90, 90})), "r", 0,
                                     {2, 0, 2, -0.3})),
            kCannot);
  EXPECT_EQ(error_of(slide_wall_batch(closed, "z", 0, {})), "Room z not found");
}

TEST(StampCommands, AHouseStartsOnlyAnEmptySurveyFromAKnownTemplate) {
  struct Case {
    std::size_t entries;
    std::string archetype;
    std::optional<std::string> hall;
    std::string expected;
  };
  // The rows fix the order of the checks. The first is wrong in all three ways but reports the
  // existing rooms, the second reports the template before the hall. The hall side is checked for
  // a flat too, and its case matters.
  const Case cases[]{
      {1, "nonsense", "up", "This survey already has rooms — a template only starts an empty one"},
      {0, "nonsense", "up", "No such house template: nonsense"},
      {0, "flat", "up", "hall_side must be left or right, not up"},
      {0, "detached", "Left", "hall_side must be left or right, not Left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of(stamp_house_batch(c.entries, c.archetype, c.hall)), c.expected) << c.archetype;
  }
  // With no hall side given, the house is the same as with "right". The next check shows that the
  // side really changes the batch, so this equality means something.
  EXPECT_EQ(*stamp_house_batch(0, "detached", std::nullopt), *stamp_house_batch(0, "detached", "right"));
  EXPECT_NE(*stamp_house_batch(0, "detached", "left"), *stamp_house_batch(0, "detached", "right"));
  // Pins the number of operations in a flat, so a change to that template has to update this
  // figure knowingly.
  EXPECT_EQ(stamp_house_batch(0, "flat", "left")->size(), 60u);
}

}  // namespace
}  // namespace solvaro::survey
