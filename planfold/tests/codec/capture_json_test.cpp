/*
 * Pins the JSON exchanged while measuring: the action chosen for a laser shot, the walk state that
 * goes with it, and the outcome of a sheet turn. Most checks compare the entire text, so key
 * order, null against a missing key, and 90.0 against 90 are all part of the contract. The reading
 * side is covered by sending the walk state through text and back, and by parsing a detail field
 * with its exact error messages.
 */
#include "planfold/codec/capture_json.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/json/reader.hpp"
#include "fits_shape.hpp"

namespace planfold {
namespace {

using core::json::to_text;

TEST(CaptureJson, ShotActionsCarryTheirTagFirst) {
  struct Case {
    ShotAction action;
    const char* text;
  };
  // An unset turn or laser_could_not is written as null, but the reason inside a refusal leaves
  // out keys that do not apply. The last three rows all set wall_idx to 3, and it appears for
  // already_reads only; not_a_fixture_figure writes its field instead, and ring_closed writes
  // nothing beyond why. A default Refused reads as no_reading with a null mm.
  const Case cases[] = {
      {shot::AddWall{.mm = 3000}, R"({"kind":"add_wall","mm":3000,"turn":null})"},
      {shot::AddWall{.mm = 3000, .turn = turn::FromLaser{.deg = 90, .shot_backwards = true}},
       R"({"kind":"add_wall","mm":3000,"turn":{"decision":"from_laser","deg":90.0,"shot_backwards":true}})"},
      {shot::AddWall{.mm = 1, .turn = turn::PickedOverLaser{.deg = -90, .laser_deg = 87.5}},
       R"({"kind":"add_wall","mm":1,"turn":{"decision":"picked_over_laser","deg":-90.0,"laser_deg":87.5}})"},
      {shot::AddWall{.mm = 1, .turn = turn::FromSheet{.deg = 90}},
       R"({"kind":"add_wall","mm":1,"turn":{"decision":"from_sheet","deg":90.0,"laser_could_not":null}})"},
      {shot::AddWall{
           .mm = 1,
           .turn = turn::FromSheet{.deg = 0, .laser_could_not = LaserCouldNot::previous_wall_had_none}},
       R"({"kind":"add_wall","mm":1,"turn":{"decision":"from_sheet","deg":0.0,)"
       R"("laser_could_not":"previous_wall_had_none"}})"},
      {shot::StartRoom{.mm = 4200}, R"({"kind":"start_room","mm":4200})"},
      {shot::SetWallLength{.wall_idx = 2, .mm = 2500},
       R"({"kind":"set_wall_length","wall_idx":2,"mm":2500})"},
      {shot::SetCeiling{.mm = 2400}, R"({"kind":"set_ceiling","mm":2400})"},
      {shot::FillField{.field = DetailField::sill, .mm = 900},
       R"({"kind":"fill_field","field":"sill","mm":900})"},
      {shot::WallThickness{.mm = 300}, R"({"kind":"wall_thickness","mm":300})"},
      {shot::FixtureFigureValue{.field = FixtureFigure::height, .mm = 850, .next = FixtureFigure::elevation},
       R"({"kind":"fixture_figure","field":"height","mm":850,"next":"elevation"})"},
      {shot::RunLength{.mm = 3600}, R"({"kind":"run_length","mm":3600})"},
      {shot::Refused{}, R"({"kind":"refused","mm":null,"reason":{"why":"no_reading"}})"},
      {shot::Refused{.reason = {.why = ShotRefusalReason::already_reads, .wall_idx = 3}, .mm = 2500},
       R"({"kind":"refused","mm":2500,"reason":{"why":"already_reads","wall_idx":3}})"},
      {shot::Refused{.reason = {.why = ShotRefusalReason::not_a_fixture_figure,
                                .wall_idx = 3,
                                .field = FixtureFigure::depth},
                     .mm = 9000},
       R"({"kind":"refused","mm":9000,"reason":{"why":"not_a_fixture_figure","field":"depth"}})"},
      {shot::Refused{.reason = {.why = ShotRefusalReason::ring_closed, .wall_idx = 3}, .mm = 10},
       R"({"kind":"refused","mm":10,"reason":{"why":"ring_closed"}})"},
  };
  for (const Case& c : cases) {
    core::json::Writer out;
    // The codec is called directly on the variant, so the text starts with the kind tag that tells
    // a reader which alternative follows.
    ShotActionCodec::write(out, c.action);
    EXPECT_EQ(out.text(), c.text);
    // The misfit is returned as text, and an empty string means the written action agrees with the
    // shape its codec declares.
    EXPECT_EQ(testing::written_misfit<ShotActionCodec>(c.action), "");
  }
}

TEST(CaptureJson, ShotOutcomeWritesTheWholeWalkState) {
  // Only the action is set, so this also pins the defaults: the four walk keys are still written,
  // as null.
  ShotOutcome fresh{.action = shot::StartRoom{.mm = 4000}};
  EXPECT_EQ(to_text(fresh), R"({"action":{"kind":"start_room","mm":4000},"walk":{"last_bearing_deg":null,)"
                            R"("room_side":null,"picked":null,"chosen_hand":null}})");
  // JSON has no NaN, so a bearing that is not a number is written as null and looks the same as
  // one that was never set.
  ShotOutcome walked{.action = shot::RunLength{.mm = 1},
                     .walk = {.last_bearing_deg = std::numeric_limits<double>::quiet_NaN(),
                              .room_side = LaserSide::right,
                              .picked = Pick{.wall_idx = 4, .hand = Hand::left},
                              .chosen_hand = Hand::right}};
  EXPECT_EQ(to_text(walked),
            R"({"action":{"kind":"run_length","mm":1},"walk":{"last_bearing_deg":null,)"
            R"("room_side":"right","picked":{"wall_idx":4,"hand":"left"},"chosen_hand":"right"}})");
}

TEST(CaptureJson, SheetTurnOutcome) {
  SheetTurnOutcome outcome{
      .walking = {.hand = Hand::right, .from = HandFrom::room_side}, .next = Hand::left, .turn_deg = -90};
  EXPECT_EQ(to_text(outcome),
            R"({"walking":{"hand":"right","from":"room_side"},"next":"left","turn_deg":-90.0})");
  // A default walking hand is a complete answer, left with the source "default", rather than
  // nulls.
  EXPECT_EQ(to_text(WalkingHand{}), R"({"hand":"left","from":"default"})");
}

// The walk state comes back with the next shot: what was written reads the same.
TEST(CaptureJson, WalkStateReadsBackAsWritten) {
  // Room side and chosen hand stay unset on purpose: they are written as null and must come back
  // as empty, not as an error.
  LaserWalkSession walk{.last_bearing_deg = 271.5, .picked = Pick{.wall_idx = 1, .hand = Hand::right}};
  EXPECT_EQ(core::json::from_text<LaserWalkSession>(to_text(walk)).value(), walk);
  // Missing keys are accepted as well, so an empty object gives the default walk state.
  EXPECT_EQ(core::json::from_text<LaserWalkSession>("{}").value(), LaserWalkSession{});
}

// The active field of a shot context, when the context comes as an array.
TEST(CaptureJson, DetailFieldReadsAWordOrASingleKeyObject) {
  // Both spellings name the same field; in the object form the key is the word and its value is
  // null.
  for (const char* text : {R"("sill")", R"({"sill":null})"}) {
    EXPECT_EQ(core::json::read_word<DetailField>(core::json::parse(text).value()), DetailField::sill) << text;
  }
  struct Case {
    const char* text;
    const char* message;
  };
  // All four texts are valid JSON, so the refusal comes from read_word and not from the parser. An
  // object needs exactly one key, so none fails just as two do, and the words are case-sensitive:
  // "Sill" is unknown while "sill" is accepted.
  const Case refusals[] = {
      {R"({"sill":null,"head":null})", "invalid value: map, expected map with a single key"},
      {R"({})", "invalid value: map, expected map with a single key"},
      {"5", "invalid type: integer `5`, expected string or map"},
      {R"("Sill")",
       "unknown variant `Sill`, expected one of `offset`, `width`, `sill`, `head`, `height`, `mount`"},
  };
  for (const Case& c : refusals) {
    auto got = core::json::read_word<DetailField>(core::json::parse(c.text).value());
    // Stops the test if a value was read, since there would be no error to look at on the next
    // line.
    ASSERT_FALSE(got) << c.text;
    EXPECT_EQ(got.error().message, c.message) << c.text;
  }
}

}  // namespace
}  // namespace planfold
